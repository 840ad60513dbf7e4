/*
 * Applies impulses to velocity at once, sums other forces in pendingForce_, and registers the body
 * with its world's PhysicsSystem while enabled.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace dn {

float Rigidbody::InverseMass() {
    if (mass > 0.f && std::isfinite(mass)) return 1.f / mass;
    if (!warnedMass_)
        DN_WARN("the Rigidbody on \"%s\" has mass %g; it moves as if its mass were 1",
                gameObject().name().c_str(), double(mass));
    // Stays set even if mass is corrected, so a second bad value gives no new warning.
    warnedMass_ = true;
    return 1.f;
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    // An impulse of 6 on mass 2 adds 3 to velocity.
    if (mode == ForceMode::Impulse)
        velocity += force * InverseMass();
    else
        pendingForce_ += force;
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Of(world())) system->Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Of(world())) system->Unregister(*this);
}

}  // namespace dn
