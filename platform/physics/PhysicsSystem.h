#pragma once
// Binds scene objects to the trigger physics of PhysicsWorld. The app adds one to each World.
//
// - Colliders register when enabled and leave when disabled or destroyed; leaving sends no Exit.
// - Poses are mirrored from the transforms that changed since the last step (World::TrackMoves), so the
//   many pieces that never move cost nothing per step.
// - Each fixed step: bodies move, changed poses are copied, PhysicsWorld steps, and every Enter, Stay and
//   Exit goes to every component of both objects (disabled components too), each told the other
//   collider's object. A collider that belongs to a Rigidbody on another object also tells that object.
//   Both sides hear the whole event even when a handler removes a collider midway; the later events of a
//   collider removed or disabled by a handler in the same step are dropped.
// - Ray casts from a point find the nearest enabled collider, mesh colliders included (through a point of the
//   screen: CameraRaycast, in the camera module).
// - A collider kept for an object a ChildRows took apart brings that object back before its first event or
//   ray hit is told, so handlers always hear of objects; a move of the rows' root brings all of them back.
// Main thread only.
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Handle.h"
#include "platform/WorldSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace dn {

class Collider;
class Component;
class MeshCollider;
class Rigidbody;

// A ray cast's result; the pointers are valid until the end of the frame. Exactly one of collider and
// meshCollider is set.
struct PhysicsHit {
    Collider* collider = nullptr;
    MeshCollider* meshCollider = nullptr;
    GameObject* object = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};  // facing the ray
    float distance = 0.f;
};

class PhysicsSystem : public WorldSystem {
  public:
    explicit PhysicsSystem(const PhysicsSettings& settings = {});

    // The World's physics system, or nullptr when it has none.
    static PhysicsSystem* Of(const World& world);

    PhysicsWorld& physics() { return physics_; }
    const PhysicsWorld& physics() const { return physics_; }
    glm::vec3 gravity() const { return gravity_; }

    // Nearest enabled collider along the ray within maxDistance; colliders holding the origin are passed.
    std::optional<PhysicsHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance = INFINITY) const;

    std::size_t BodyCount() const { return bodies_.size(); }  // registered bodies, gone ones included
    std::size_t MemoryBytes() const;  // the physics world's buffers plus this system's lists

    void FixedStep(World& world) override;

    // Called by Collider and Rigidbody from OnEnable / OnDisable.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(MeshCollider& collider);
    void Unregister(MeshCollider& collider);

    // For ChildRows, which keeps colliders for objects it has taken out of the scene. Release leaves the
    // collider's registration in physics (same id, so its contacts keep their order) under `keeper`'s
    // name and unbinds it from its component; Adopt binds a registration to a collider that is not
    // registered yet, so enabling it registers nothing new.
    ColliderId Release(Collider& collider, const Component& keeper);
    void Adopt(Collider& collider, ColliderId id);

  private:
    void MoveBodies(float dt);
    void MirrorMoves(World& world);
    void Deliver(const TriggerEvent& event);
    // The collider an id belongs to, bringing a kept one back as an object first; nullptr when gone.
    static Collider* ColliderFor(ColliderId id, uint64_t user);
    void Notify(GameObject& self, GameObject& other, TriggerEventKind kind);
    void RebindUnder(GameObject& root);  // re-registers the registered colliders of a subtree
    void UpdateTracking(GameObject& object);

    PhysicsWorld physics_;
    glm::vec3 gravity_;
    std::vector<Handle> bodies_;  // Rigidbody components
    std::vector<Handle> meshColliders_;
    std::vector<Handle> moved_;   // scratch for TakeMovedObjects
    std::vector<Handle> notify_;  // scratch: component handles of the object being told
};

}  // namespace dn
