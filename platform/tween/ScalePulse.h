#pragma once
// A looping "tap me" animator: while enabled on an active object it breathes the local scale between the
// scale it had when enabled and `peak` times that, `period` seconds a breath, and puts the scale back when
// disabled. Content switches it on (enabled: false in the file, SetEnabled(true) from code).
#include "platform/Component.h"
#include "platform/tween/Tween.h"

namespace dn {

class ScalePulse : public Component {
  public:
    float peak = 1.12f;
    float period = 0.6f;  // seconds from rest to peak

    void OnEnable() override;
    void OnDisable() override;

  private:
    TweenId tween_;
    glm::vec3 rest_{1.f};
};

}  // namespace dn
