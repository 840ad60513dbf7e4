#pragma once
// A point mass that moves its object: each fixed step, velocity += gravity·dt (when useGravity) plus any
// force added since the last step, then position += velocity·dt. No drag, no rotation, no solid contacts.
// The colliders of its object and of its children belong to it (see Collider.h).
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace dn {

enum class ForceMode {
    Force,    // a push spread over the next fixed step: velocity += force / mass · dt
    Impulse,  // a kick at once: velocity += impulse / mass
};

class Rigidbody final : public Component {
  public:
    float mass = 1.f;  // a mass that is not positive counts as 1 (logged once per body)
    bool useGravity = true;
    glm::vec3 velocity{0.f};

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;
    float InverseMass();
    glm::vec3 pendingForce_{0.f};
    bool warnedMass_ = false;
};

}  // namespace dn
