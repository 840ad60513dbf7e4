/*
 * Links scene components to the shapes held in physics_, in both directions. On the way in, a
 * collider's pose and component key go to physics_, which answers with an id the collider stores;
 * a null id_ means not registered. On the way out, trigger events and ray hits carry id and key
 * back, and ColliderFor turns them into a component again. Bodies are moved here by writing their
 * transforms, which then reach physics_ like other moves, so FixedStep depends on the order of its
 * three stages. Mesh colliders stay outside physics_ and are tried one by one in Raycast.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/ChildRows.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

namespace dn {

namespace {

uint64_t UserOf(const Component& c) {
    return c.handle().Key();
}

// Undoes UserOf: the low 32 bits become the handle's first field and the high 32 bits its second,
// so 0x0000000300000007 gives Handle{7, 3}. This has to match the packing in Handle::Key.
Handle HandleOfUser(uint64_t user) {
    return Handle{uint32_t(user & 0xffffffffu), uint32_t(user >> 32)};
}

Pose PoseOf(const GameObject& object) {
    const Transform& t = object.transform();
    return Pose{t.position(), t.rotation(), t.lossyScale()};
}

// Starts at the object itself, then climbs its parents. A disabled or inactive body is passed over
// and does not end the climb, so the collider can still belong to a body further up.
Rigidbody* NearestBody(GameObject& object) {
    for (GameObject* o = &object; o; o = o->parent())
        if (Rigidbody* body = o->GetComponent<Rigidbody>(); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

}  // namespace

PhysicsSystem::PhysicsSystem(const PhysicsSettings& settings)
    : physics_(settings), gravity_(settings.gravity) {}

PhysicsSystem* PhysicsSystem::Of(const World& world) {
    return world.GetSystem<PhysicsSystem>();
}

// Takes the pose as it is now. Later changes arrive through MirrorMoves, which is why move
// tracking is switched on at the end.
void PhysicsSystem::Register(Collider& collider) {
    if (!collider.id_.IsNull()) return;
    GameObject& object = collider.gameObject();
    Rigidbody* body = NearestBody(object);
    ColliderDesc desc;
    desc.shape = collider.Shape();
    desc.pose = PoseOf(object);
    desc.user = UserOf(collider);
    // A body on the object or above it makes the collider a mover even without its own dynamic
    // flag. Contacts are collected for movers, so two static colliders never report each other.
    desc.motion = collider.dynamic || body ? Motion::Moving : Motion::Static;
    collider.id_ = physics_.AddCollider(desc);
    // The collider then stays without id, body or tracking, so a later Unregister returns at once.
    if (collider.id_.IsNull()) {
        DN_ERROR("the collider on \"%s\" has a shape or pose physics cannot use (see the warning above)",
                 object.name().c_str());
        return;
    }
    collider.body_ = body;
    object.world().TrackMoves(&object, true);
}

// RemoveCollider asserts on an id that is gone, hence the IsAlive test. The id is cleared before
// UpdateTracking, which would otherwise count this collider as still registered.
void PhysicsSystem::Unregister(Collider& collider) {
    if (collider.id_.IsNull()) return;
    if (physics_.IsAlive(collider.id_)) physics_.RemoveCollider(collider.id_);
    collider.id_ = {};
    collider.body_.Reset();
    UpdateTracking(collider.gameObject());
}

ColliderId PhysicsSystem::Release(Collider& collider, const Component& keeper) {
    const ColliderId id = collider.id_;
    if (id.IsNull()) return id;
    physics_.SetUser(id, UserOf(keeper));
    collider.id_ = {};
    collider.body_.Reset();
    UpdateTracking(collider.gameObject());
    return id;
}

// A collider that already has an id keeps it, since overwriting it would leave that registration
// without an owner.
void PhysicsSystem::Adopt(Collider& collider, ColliderId id) {
    if (!collider.id_.IsNull() || !physics_.IsAlive(id)) return;
    GameObject& object = collider.gameObject();
    collider.id_ = id;
    collider.body_ = NearestBody(object);
    physics_.SetUser(id, UserOf(collider));
    // Kept while its object was away; the object may come back elsewhere (its root moved).
    const Pose kept = physics_.GetPose(id), now = PoseOf(object);
    // An unchanged pose skips SetPose, which for a static collider would mean leaving the grid and
    // entering it again.
    if (kept.position != now.position || kept.rotation != now.rotation || kept.scale != now.scale)
        physics_.SetPose(id, now);
    object.world().TrackMoves(&object, true);
}

Collider* PhysicsSystem::ColliderFor(ColliderId id, uint64_t user) {
    // A registration belongs to its collider, or to the rows that keep it for an object they took apart.
    Component* owner = Ref<Component>(HandleOfUser(user)).Get();
    // The exact type match is what permits the static_cast. Other owners go through dynamic_cast,
    // which gives null for a null owner and for a component that is no collider.
    if (owner && owner->type() == typeid(ChildRows))
        return static_cast<ChildRows*>(owner)->RestoreCollider(id);
    return dynamic_cast<Collider*>(owner);
}

// An enabled body changes what NearestBody finds for the colliders below it, so they are bound
// again. The search stops a repeated call from listing the body twice, which would move it twice
// per step.
void PhysicsSystem::Register(Rigidbody& body) {
    const Handle h = body.handle();
    if (std::find(bodies_.begin(), bodies_.end(), h) == bodies_.end()) bodies_.push_back(h);
    RebindUnder(body.gameObject());
}

void PhysicsSystem::Unregister(Rigidbody& body) {
    const Handle h = body.handle();
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), h), bodies_.end());
    RebindUnder(body.gameObject());
}

void PhysicsSystem::RebindUnder(GameObject& root) {
    // Colliders that now belong to another body (or to none) move between the static grid and the movers,
    // which PhysicsWorld does by removing and adding; their contacts end silently.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components()) {
            auto* collider = dynamic_cast<Collider*>(c.get());
            if (!collider || collider->id_.IsNull()) continue;
            // Registering again yields a new id with a higher generation, so an overlap that still
            // exists is told as Enter at the next step, not as Stay.
            Unregister(*collider);
            if (!collider->isActiveAndEnabled()) continue;  // on its way out with the body
            Register(*collider);
        }
        for (Handle h : o->children())
            if (GameObject* child = Ref<GameObject>(h).Get()) stack.push_back(child);
    }
}

// Tracking is per object while an object may carry several colliders, so it ends when none of them
// has an id left.
void PhysicsSystem::UpdateTracking(GameObject& object) {
    for (const auto& c : object.components()) {
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && !collider->id_.IsNull()) return;
    }
    object.world().TrackMoves(&object, false);
}

// Bodies write their transforms first, MirrorMoves copies the changed poses, and Step looks for
// overlaps at the new places. With the first two swapped, contacts would lag one step behind the
// bodies.
void PhysicsSystem::FixedStep(World& world) {
    const float dt = world.time().fixedDeltaTime;
    MoveBodies(dt);
    MirrorMoves(world);
    physics_.Step(dt, [this](const TriggerEvent& event) { Deliver(event); });
}

// Compacts bodies_ while walking it: live handles slide down over those whose body is gone, and
// the final resize cuts the tail. From {A, gone, B}, B moves to index 1 and two entries remain.
void PhysicsSystem::MoveBodies(float dt) {
    size_t kept = 0;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* body = Ref<Rigidbody>(bodies_[i]).Get();
        if (!body) continue;
        bodies_[kept++] = bodies_[i];
        const float inverseMass = body->InverseMass();
        // Velocity changes before position, so this step's acceleration already moves the body.
        // From rest with gravity -9.81 and dt 0.02, velocity becomes -0.1962 and height changes by
        // -0.003924. Gravity ignores mass, while force is scaled by the inverse mass.
        if (body->useGravity) body->velocity += gravity_ * dt;
        body->velocity += body->pendingForce_ * inverseMass * dt;
        // A force counts for one step; a lasting push has to be added again before the next.
        body->pendingForce_ = glm::vec3(0.f);
        if (body->velocity == glm::vec3(0.f))
            continue;  // at rest: leave the transform (and its colliders) alone
        Transform& t = body->transform();
        t.SetPosition(t.position() + body->velocity * dt);
    }
    bodies_.resize(kept);
}

void PhysicsSystem::MirrorMoves(World& world) {
    world.TakeMovedObjects(moved_);
    for (Handle h : moved_) {
        GameObject* object = Ref<GameObject>(h).Get();
        if (!object) continue;
        const Pose pose = PoseOf(*object);
        ChildRows* rows = nullptr;
        for (const auto& c : object->components()) {
            if (c->type() == typeid(ChildRows)) rows = static_cast<ChildRows*>(c.get());
            auto* collider = dynamic_cast<Collider*>(c.get());
            if (collider && !collider->id_.IsNull()) physics_.SetPose(collider->id_, pose);
        }
        // Rows stand where their root stood: as objects again, they move with it from now on.
        if (rows) {
            rows->RestoreAll();
            // The root may have been tracked for its rows alone. With those restored, tracking
            // goes on just when the root has a registered collider of its own.
            UpdateTracking(*object);
        }
    }
}

void PhysicsSystem::Deliver(const TriggerEvent& event) {
    // IsEnabled is false for removed ids too, so pairs broken up by an earlier handler stop here,
    // before GetUser, which asserts on a missing id.
    if (!physics_.IsEnabled(event.a) || !physics_.IsEnabled(event.b)) return;
    // Read afresh: an earlier event of this step may have brought a kept collider back to its object.
    Collider* a = ColliderFor(event.a, physics_.GetUser(event.a));
    if (!a) return;
    // Finding a may have brought objects back and so changed b's registration, which is why b is
    // asked about again.
    Collider* b = physics_.IsEnabled(event.b) ? ColliderFor(event.b, physics_.GetUser(event.b)) : nullptr;
    // physics_ reports overlaps without knowing about triggers; a pair counts when at least one
    // side is a trigger.
    if (!a || !b || (!a->isTrigger && !b->isTrigger)) return;
    GameObject& objectA = a->gameObject();
    GameObject& objectB = b->gameObject();
    // Both sides hear the whole event, even when a handler of the first removes a collider: a piece broken
    // by the digger still tells its own components (a hard piece crashes the digger as it breaks).
    Notify(objectA, objectB, event.kind);
    // The inequality keeps an object that carries both collider and body from hearing the event
    // twice.
    if (GameObject* bodyA = a->bodyObject(); bodyA && bodyA != &objectA) Notify(*bodyA, objectB, event.kind);
    Notify(objectB, objectA, event.kind);
    if (GameObject* bodyB = b->bodyObject(); bodyB && bodyB != &objectB) Notify(*bodyB, objectA, event.kind);
}

void PhysicsSystem::Notify(GameObject& self, GameObject& other, TriggerEventKind kind) {
    // Handlers may add components (a body on a broken piece) or tell other objects, so walk a snapshot of
    // handles; the scratch list is shared by nested calls through the start offset.
    const size_t start = notify_.size();
    for (const auto& c : self.components()) notify_.push_back(c->handle());
    World& world = self.world();
    // A handler can cause a nested Notify, which appends to notify_ and may reallocate it, so this
    // loop uses indices. With three handles here, the nested call starts at 3 and shrinks the list
    // back to 3, leaving this loop's end as it was.
    for (size_t i = start; i < notify_.size(); ++i) {
        Component* c = Ref<Component>(notify_[i]).Get();
        // An earlier handler may have destroyed this component since the snapshot was taken.
        if (!c) continue;
        switch (kind) {
            case TriggerEventKind::Enter:
                world.Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                break;
            case TriggerEventKind::Stay:
                world.Guard(c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
                break;
            case TriggerEventKind::Exit:
                world.Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
                break;
        }
    }
    notify_.resize(start);
}

void PhysicsSystem::Register(MeshCollider& collider) {
    const Handle h = collider.handle();
    if (std::find(meshColliders_.begin(), meshColliders_.end(), h) == meshColliders_.end())
        meshColliders_.push_back(h);
}

void PhysicsSystem::Unregister(MeshCollider& collider) {
    std::erase(meshColliders_, collider.handle());
}

std::optional<PhysicsHit> PhysicsSystem::Raycast(glm::vec3 origin, glm::vec3 direction,
                                                 float maxDistance) const {
    std::optional<PhysicsHit> best;
    if (const std::optional<RaycastHit> hit = physics_.Raycast(origin, direction, maxDistance)) {
        if (Collider* collider = ColliderFor(hit->collider, hit->user))
            best = PhysicsHit{collider,   nullptr,     &collider->gameObject(),
                              hit->point, hit->normal, hit->distance};
    }
    const float length = glm::length(direction);
    // The negated comparison also ends the search for a NaN length.
    if (meshColliders_.empty() || !(length > 0.f)) return best;
    const glm::vec3 unit = direction / length;
    for (const Handle h : meshColliders_) {
        MeshCollider* mesh = Ref<MeshCollider>(h).Get();
        if (!mesh || !mesh->isActiveAndEnabled()) continue;
        // An accepted hit shortens the reach for the meshes after it. With a box at 6 and meshes
        // at 4 and then 5, the limit goes from 6 to 4 and the second mesh cannot win. On equal
        // distance the earlier hit stays.
        const float limit = best ? best->distance : maxDistance;
        if (const std::optional<ShapeHit> hit = mesh->Raycast(origin, unit, limit);
            hit && (!best || hit->distance < best->distance))
            best = PhysicsHit{nullptr,     mesh,         &mesh->gameObject(), origin + unit * hit->distance,
                              hit->normal, hit->distance};
    }
    return best;
}

std::size_t PhysicsSystem::MemoryBytes() const {
    return physics_.MemoryBytes() +
           (bodies_.capacity() + moved_.capacity() + notify_.capacity() + meshColliders_.capacity()) *
               sizeof(Handle);
}

}  // namespace dn
