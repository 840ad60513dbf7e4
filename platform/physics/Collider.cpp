/*
 * Ties a collider's enabled time to its registration with the World's PhysicsSystem. The system
 * sets id_ and body_ while registering and clears them on the way out; the accessors only read
 * body_.
 */
#include "platform/physics/Collider.h"

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace dn {

Rigidbody* Collider::attachedRigidbody() const {
    return body_.Get();
}

GameObject* Collider::bodyObject() const {
    Rigidbody* body = body_.Get();
    return body ? &body->gameObject() : nullptr;
}

void Collider::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Of(world());
    if (!system) {
        // Shared by all colliders, so only the first one without a system logs; the others stay
        // unregistered silently.
        static bool warned = false;
        if (!warned)
            DN_WARN("the collider on \"%s\" has no physics to join: add a PhysicsSystem to the World",
                    gameObject().name().c_str());
        warned = true;
        return;
    }
    system->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Of(world())) system->Unregister(*this);
}

}  // namespace dn
