/*
 * Lists the physics components with the registry and ties each field name to the member it sets.
 * The collider types go through one template for the fields they share, then chain their own.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerAction.h"

namespace dn {

namespace {
// Hands back the builder, so the caller can go on chaining fields of T itself; T has to derive
// from Collider for the three shared member pointers to fit.
template <class T>
TypeBuilder<T> RegisterCollider(ComponentRegistry& registry, const char* name) {
    return registry.Register<T>(name)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("dynamic", &Collider::dynamic);
}
}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    RegisterCollider<BoxCollider>(registry, "BoxCollider").Field("size", &BoxCollider::size);
    RegisterCollider<SphereCollider>(registry, "SphereCollider").Field("radius", &SphereCollider::radius);
    RegisterCollider<CapsuleCollider>(registry, "CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    // Has no fields here: its mesh comes from SetSharedMesh or, in Awake, from the MeshFilter.
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<TriggerAction>("TriggerAction")
        .Field("tag", &TriggerAction::tag)
        .Field("onEnter", &TriggerAction::onEnter);
    registry.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("velocity", &Rigidbody::velocity);
}

}  // namespace dn
