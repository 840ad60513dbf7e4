#pragma once
// Trigger physics: box, sphere and capsule trigger colliders, falling bodies, fixed steps and ray casts.
// Needs glm and the engine log only; knows nothing of scenes (a component layer maps objects to colliders
// through the user value). Main thread only.
//
// Every collider is a trigger, and every pair of colliders takes part in trigger events, with or without a
// body, except pairs of two static colliders, which are never tested. Static colliders sit in a loose grid
// and moving colliders query it, so a step costs in proportion to the moving colliders and what lies near
// them, never to the number of static ones. Statics wider than two grid cells are kept apart and tested
// against every mover.
//
// Memory per static collider: a 32-byte record (its rotation, scale and shape are shared with every
// collider that has the same) and a 4-byte grid link, plus its share of the grid's cells (4 bytes a cell in
// the crowded window, 12 a slot of the hash table, at most half the slots used, one cell per piece at the
// default cell size). Vector growth can leave up to half as much again unused without Reserve. Moving
// colliders add a small record with their contact list.
//
// A step allocates nothing once its buffers have grown to the largest number of contacts seen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/physics/StaticGrid.h"
#include "platform/physics/WorldShape.h"

namespace dn {

// Names a collider; reads as gone once the collider is removed, even after its slot is reused.
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live collider

    bool IsNull() const { return generation == 0; }
    friend bool operator==(ColliderId, ColliderId) = default;
};

enum class Motion : uint8_t { Static, Moving };

struct ColliderDesc {
    ShapeDesc shape;
    Pose pose;
    uint64_t user = 0;  // handed back in events and ray hits
    Motion motion = Motion::Static;
    bool enabled = true;
};

enum class TriggerEventKind : uint8_t { Enter, Stay, Exit };

// One pair in one step. a always moves; when both move, a is the one created first. Both user values are
// given so the caller can notify both objects.
struct TriggerEvent {
    TriggerEventKind kind = TriggerEventKind::Enter;
    ColliderId a;
    ColliderId b;
    uint64_t userA = 0;
    uint64_t userB = 0;
};

struct RaycastHit {
    ColliderId collider;
    uint64_t user = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit surface normal, facing the ray
    float distance = 0.0f;
};

struct PhysicsSettings {
    float cellSize = 0.5f;  // one mine piece; statics up to two cells wide stay in the grid
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});  // a bad cell size logs and uses the default

    // Colliders. An id of a removed collider is a programmer error in every call below (DN_ASSERT); a release
    // build ignores the call.
    ColliderId AddCollider(const ColliderDesc& desc);  // null id (and a warning) for an invalid shape or pose
    void RemoveCollider(ColliderId id);                // ends its contacts silently: no Exit on either side
    bool IsAlive(ColliderId id) const;                 // false once removed
    void SetPose(ColliderId id, const Pose& pose);     // statics are re-binned; bodies keep their velocity
    Pose GetPose(ColliderId id) const;                 // identity pose for a gone id
    void SetEnabled(ColliderId id, bool enabled);      // disabling ends its contacts silently: no Exit
    bool IsEnabled(ColliderId id) const;               // false for a gone id
    bool IsMoving(ColliderId id) const;                // false for a gone id
    uint64_t GetUser(ColliderId id) const;             // 0 for a gone id
    void SetUser(ColliderId id, uint64_t user);        // events and ray hits from now on carry the new one
    std::size_t ColliderCount() const { return liveCount_; }
    void Reserve(std::size_t colliders);  // avoids regrowth while this many colliders (mostly static) exist

    // Bodies: point masses under gravity without drag, integrated by semi-implicit Euler in each step
    // (v += g·dt, then p += v·dt); rotation is left alone. A body keeps moving while its collider is
    // disabled.
    // Gives the collider a body, making it moving if it was static; a bad mass logs and uses 1.
    void AddBody(ColliderId id, float mass = 1.0f);
    void RemoveBody(ColliderId id);  // the collider stays moving, at rest
    bool HasBody(ColliderId id) const;
    void AddImpulse(ColliderId id, glm::vec3 impulse);  // velocity += impulse / mass at once
    glm::vec3 GetVelocity(ColliderId id) const;         // zero without a body

    // One fixed step: bodies move, then contacts update and onEvent(const TriggerEvent&) is called for each
    // event. Enter comes in the first step a pair overlaps, Stay in every later step it still does, Exit in
    // the first step it no longer does. Order: by the moving collider, oldest first, then by its partner,
    // oldest first. Events are delivered after the step is complete, so handlers may add, move, disable and
    // remove colliders; every event of the step is still delivered. Handlers must not call Step.
    template <class OnEvent>
    void Step(float dt, OnEvent&& onEvent);
    std::span<const TriggerEvent> LastEvents() const { return events_; }  // the events of the last step

    // Nearest enabled collider along the ray within maxDistance (infinity for no limit); colliders holding
    // the origin are passed through. Cost: moving and oversized colliders, then the grid cells along the ray
    // from its first static hit or to the edge of the region that has ever held statics, 9 cell lookups per
    // cell crossed. Equal distances go to the oldest collider found.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance) const;

    std::size_t MemoryBytes() const;  // bytes held by all of the world's buffers

  private:
    // One per collider, so it holds only what differs between colliders: the rotation, scale and shape are
    // a form shared by every collider that has the same (the pieces of a block, turned alike). A form is
    // kept while a collider uses it and freed with the last one.
    struct ColliderRecord {
        glm::vec3 position{0.0f};
        uint32_t generation = 0;  // 0 while the slot is free; otherwise creation order, unique
        uint64_t user = 0;
        uint32_t link = 0;  // index into movers_ when moving, next free slot when free
        uint32_t form = 0;  // low 24 bits: index into forms_; high 8: flags
    };
    static_assert(sizeof(ColliderRecord) <= 32, "the per-collider cost above names 32 bytes");
    struct Form {
        ShapeDesc shape;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        uint32_t users = 0;  // colliders using it; 0: free
        // The shape as placed by a pose of this rotation and scale, less the position: a collider's shape is
        // this with its centre at position + offset, and its bounds that centre -/+ extent, the very floats
        // MakeWorldShape and Bounds give, at the cost of an addition.
        WorldShape placed;
        glm::vec3 offset{0.0f};
        glm::vec3 extent{0.0f};
    };
    struct FormKey {
        std::array<uint32_t, 18> bits;  // rotation, scale and shape, bit for bit
        friend bool operator==(const FormKey&, const FormKey&) = default;
    };
    struct FormKeyHash {
        std::size_t operator()(const FormKey& key) const;
    };
    struct Mover {
        uint32_t slot = 0;
        uint32_t generation = 0;
        bool hasBody = false;
        float inverseMass = 1.0f;
        glm::vec3 velocity{0.0f};
        std::vector<ColliderId> partners;  // overlapping now, ordered by generation
    };

    static FormKey KeyOf(const ShapeDesc& shape, const Pose& pose);
    static void FillForm(Form& form, const ShapeDesc& shape, const Pose& pose);  // keeps its users
    uint32_t TakeForm(const ShapeDesc& shape, const Pose& pose);  // an index with one more user
    // The form of this one's shape at a new rotation and scale, for one of its users, which leaves it.
    uint32_t Reform(uint32_t form, const Pose& pose);
    void DropForm(uint32_t form);
    static uint8_t Flags(const ColliderRecord& r) { return uint8_t(r.form >> 24); }
    static uint32_t FormOf(const ColliderRecord& r) { return r.form & 0xffffffu; }
    static void SetFlags(ColliderRecord& r, uint8_t flags) { r.form = FormOf(r) | uint32_t(flags) << 24; }
    Pose PoseOf(const ColliderRecord& r) const {
        const Form& f = forms_[FormOf(r)];
        return Pose{r.position, f.rotation, f.scale};
    }
    ColliderRecord* Find(ColliderId id, const char* operation);
    const ColliderRecord* Find(ColliderId id, const char* operation) const;
    const ColliderRecord* Peek(ColliderId id) const;
    ColliderId IdOf(uint32_t slot) const { return ColliderId{slot, records_[slot].generation}; }
    WorldShape ShapeOf(uint32_t slot) const;
    void Bin(uint32_t slot);
    void Unbin(uint32_t slot);
    void InsertMover(uint32_t slot);  // the slot becomes moving; it must not be binned
    void ForgetContacts(ColliderId id);
    void Simulate(float dt);
    void Collect(std::size_t moverIndex);
    void Report(Mover& mover);

    glm::vec3 gravity_;
    StaticGrid grid_;
    std::vector<ColliderRecord> records_;
    std::vector<Form> forms_;
    std::vector<uint32_t> freeForms_;
    std::unordered_map<FormKey, uint32_t, FormKeyHash> formIndex_;
    std::vector<Mover> movers_;          // ordered by generation
    std::vector<uint32_t> oversized_;    // static slots too wide for the grid
    std::vector<Aabb> oversizedBounds_;  // their world bounds, in the same order: tested before any shape
    uint32_t freeSlot_ = UINT32_MAX;
    uint32_t nextGeneration_ = 1;
    std::size_t liveCount_ = 0;
    bool dispatching_ = false;

    // Per-step buffers, kept between steps.
    std::vector<TriggerEvent> events_;
    std::vector<ColliderId> contacts_;
    std::vector<WorldShape> moverShapes_;
    std::vector<Aabb> moverBounds_;
};

template <class OnEvent>
void PhysicsWorld::Step(float dt, OnEvent&& onEvent) {
    Simulate(dt);
    dispatching_ = true;
    for (const TriggerEvent& event : events_) onEvent(event);
    dispatching_ = false;
}

}  // namespace dn
