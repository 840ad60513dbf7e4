#pragma once
// A capsule trigger: `height` end to end along the axis `direction` (0 = x, 1 = y, 2 = z), round `center`.
// A direction outside 0..2 is refused when the collider is enabled (logged, nothing registered).
#include "platform/physics/Collider.h"

namespace dn {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

    ShapeDesc Shape() const override { return ShapeDesc::Capsule(center, radius, height, direction); }
};

}  // namespace dn
