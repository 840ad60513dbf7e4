#pragma once
// A box trigger: `size` is the full edge length along each of the object's axes, before its scale.
#include "platform/physics/Collider.h"

namespace dn {

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.f};

    ShapeDesc Shape() const override { return ShapeDesc::Box(center, size * 0.5f); }
};

}  // namespace dn
