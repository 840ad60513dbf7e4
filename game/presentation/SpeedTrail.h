#pragma once
// Leaves a trail while its object moves fast: the ParticleEmitter beside it emits `rate` particles a second
// while the object covers more than `minSpeed` world units a second, and none otherwise (particles in the air
// fade out as usual). The digger's flight home is what it is for; digging is far slower.
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace deepnib {

class SpeedTrail : public dn::Component {
  public:
    float minSpeed = 10.f;
    float rate = 90.f;

    void Start() override;
    void Update() override;

    bool Trailing() const { return trailing_; }

  private:
    glm::vec3 last_{0.f};
    bool trailing_ = false;
};

}  // namespace deepnib
