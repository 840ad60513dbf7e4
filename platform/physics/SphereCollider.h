#pragma once
// A ball trigger of `radius` round `center`, before the object's scale.
#include "platform/physics/Collider.h"

namespace dn {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    ShapeDesc Shape() const override { return ShapeDesc::Sphere(center, radius); }
};

}  // namespace dn
