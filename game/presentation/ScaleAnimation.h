#pragma once
// An endless breath of the local scale: from the scale at start to ScaleFactor times it (ScaleUp) or
// 1 / ScaleFactor times it (ScaleDown) and back, one way per Duration.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/tween/Ease.h"

namespace deepnib {

enum class ScaleDirection : std::int32_t { ScaleUp = 0, ScaleDown = 1 };

class ScaleAnimation : public dn::Component {
  public:
    ScaleDirection scaleDirection = ScaleDirection::ScaleUp;
    dn::Ease ease = dn::Ease::Linear;
    float Duration = 1.f;
    float ScaleFactor = 1.1f;
    float Delay = 0.f;

    void Start() override;
    void ScaleUp();
    void ScaleDown();

  private:
    void Breathe(glm::vec3 end);
    glm::vec3 originalScale{1.f};
};

}  // namespace deepnib
