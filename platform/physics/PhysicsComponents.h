#pragma once
// Makes the physics components known to the content loader: BoxCollider, SphereCollider, CapsuleCollider
// and Rigidbody.
namespace dn {
class ComponentRegistry;
void RegisterPhysicsComponents(ComponentRegistry& registry);
}  // namespace dn
