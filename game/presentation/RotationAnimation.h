#pragma once
// An endless spin about one local axis: Distance degrees a pass, one pass per Duration, in RotateMode
// with LoopType. With the initial values it turns once a second about y, with no jump at the seam.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace deepnib {

enum class RotationDirection : std::int32_t { X = 0, Y = 1, Z = 2 };

class RotationAnimation : public dn::Component {
  public:
    RotationDirection rotationDirection = RotationDirection::Y;
    dn::RotateMode rotateMode = dn::RotateMode::FastBeyond360;
    dn::Ease ease = dn::Ease::Linear;
    dn::LoopKind LoopType = dn::LoopKind::Restart;
    float Distance = 360.f;
    float Duration = 1.f;
    float Delay = 0.f;

    void Start() override;
    void Rotate(glm::vec3 target);  // Euler angles in degrees
};

}  // namespace deepnib
