/*
 * Finds overlaps between placed shapes and answers ray casts. Colliders live in slots of records_,
 * named by slot index and generation. Statics are filed in grid_ or oversized_; movers sit in
 * movers_, ordered by generation, and a mover's record holds its index there in link. Colliders
 * alike in shape, rotation and scale share a counted entry in forms_, so a move without a turn
 * touches just the position. Simulate moves bodies, collects the contacts of enabled movers and
 * compares them with the previous step's to fill events_.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/Log.h"

namespace dn {
namespace {

// Marks a collider held in movers_. Its link is an index into that list, and it is in neither the
// grid nor oversized_.
constexpr uint8_t kMoving = 1;
constexpr uint8_t kEnabled = 2;
// Set by Bin when the bounds do not fit the grid; Unbin reads it to choose which structure to
// search.
constexpr uint8_t kOversized = 4;
// Ends the free list of slots, and stands for no hit yet in Raycast.
constexpr uint32_t kNoSlot = UINT32_MAX;

bool IsFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Normalises the rotation, since callers often hand in quaternions that drifted from unit length; false when
// the pose cannot place anything.
bool CleanPose(const Pose& in, Pose& out) {
    float length = glm::length(in.rotation);
    if (!IsFinite(in.position) || !IsFinite(in.scale) || !std::isfinite(length) || length == 0.0f)
        return false;
    out = in;
    out.rotation = in.rotation / length;
    return true;
}

// Generations are handed out in rising order and not reused, so this sorts colliders from oldest
// to youngest. Partner and contact lists keep this order, which the binary searches and the merge
// in Report rely on.
bool ByGeneration(ColliderId a, ColliderId b) {
    return a.generation < b.generation;
}

}  // namespace

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : gravity_(IsFinite(settings.gravity) ? settings.gravity : PhysicsSettings{}.gravity),
      grid_(settings.cellSize > 0.0f && std::isfinite(settings.cellSize) ? settings.cellSize
                                                                         : PhysicsSettings{}.cellSize) {
    // NaN compares unequal to everything, so a NaN cell size is reported here as well.
    if (grid_.CellSize() != settings.cellSize) {
        DN_WARN("PhysicsWorld: PhysicsSettings.cellSize %g must be positive and finite; using %g",
                settings.cellSize, grid_.CellSize());
    }
    if (!IsFinite(settings.gravity)) {
        DN_WARN("PhysicsWorld: PhysicsSettings.gravity must be finite; using (0, -9.81, 0)");
    }
}

const PhysicsWorld::ColliderRecord* PhysicsWorld::Peek(ColliderId id) const {
    // Removed records carry generation 0, so without the first test a null id would match a free
    // slot. For a reused slot the generations differ, and an old id does not reach the new
    // collider.
    if (id.generation == 0 || id.index >= records_.size()) return nullptr;
    const ColliderRecord& record = records_[id.index];
    return record.generation == id.generation ? &record : nullptr;
}

const PhysicsWorld::ColliderRecord* PhysicsWorld::Find(ColliderId id, const char* operation) const {
    const ColliderRecord* record = Peek(id);
    DN_ASSERT(
        record,
        "PhysicsWorld::%s: collider %u:%u is gone (removed, or never added); ask IsAlive first, or drop "
        "the id when the collider is removed",
        operation, id.index, id.generation);
    // Can still be null after the assertion, so callers test the result before using it.
    return record;
}

PhysicsWorld::ColliderRecord* PhysicsWorld::Find(ColliderId id, const char* operation) {
    return const_cast<ColliderRecord*>(static_cast<const PhysicsWorld*>(this)->Find(id, operation));
}

// A form is placed as if its collider stood at the origin, so just the centre has to be filled in.
// Position (10, 0, 0) with offset (0, 1, 0) gives centre (10, 1, 0).
WorldShape PhysicsWorld::ShapeOf(uint32_t slot) const {
    const ColliderRecord& r = records_[slot];
    const Form& f = forms_[FormOf(r)];
    WorldShape shape = f.placed;
    shape.center = r.position + f.offset;
    return shape;
}

// Position is left out on purpose: it is what lets colliders in different places share a form. The
// floats go in as raw bits, so 0 and -0 give different keys, which costs no more than an extra
// form.
PhysicsWorld::FormKey PhysicsWorld::KeyOf(const ShapeDesc& shape, const Pose& pose) {
    const float parts[17] = {pose.rotation.w,  pose.rotation.x,  pose.rotation.y,  pose.rotation.z,
                             pose.scale.x,     pose.scale.y,     pose.scale.z,     shape.rotation.w,
                             shape.rotation.x, shape.rotation.y, shape.rotation.z, shape.center.x,
                             shape.center.y,   shape.center.z,   shape.size.x,     shape.size.y,
                             shape.size.z};
    FormKey key{};
    std::memcpy(key.bits.data(), parts, sizeof parts);
    // Kind and axis share the last word: kind 2 with axis 1 gives 0x201.
    key.bits[17] = uint32_t(shape.kind) << 8 | shape.axis;
    return key;
}

std::size_t PhysicsWorld::FormKeyHash::operator()(const FormKey& key) const {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (uint32_t word : key.bits) h = (h ^ word) * 0x100000001b3ull;
    // Multiplying carries differences towards the high bits; the shift brings some of them back
    // down to the low ones.
    return std::size_t(h ^ (h >> 29));
}

// Clears the form before reading shape, so shape must not refer to form.shape itself. The user
// count is carried across the reset.
void PhysicsWorld::FillForm(Form& form, const ShapeDesc& shape, const Pose& pose) {
    const uint32_t users = form.users;
    form = Form{};
    form.shape = shape;
    form.rotation = pose.rotation;
    form.scale = pose.scale;
    form.users = users;
    form.placed = MakeWorldShape(shape, Pose{glm::vec3(0.0f), pose.rotation, pose.scale});
    // The centre is scaled first and turned afterwards, as the collider's own points are. Centre
    // (1, 0, 0) with scale 2 and a quarter turn about z ends at (0, 2, 0).
    form.offset = pose.rotation * (pose.scale * shape.center);
    form.extent = BoundsExtent(form.placed);
}

// Returns an index with one use already counted for the caller, who gives it back through DropForm
// or trades it through Reform. Ten equal boxes in the same orientation hold one form with users at
// 10.
uint32_t PhysicsWorld::TakeForm(const ShapeDesc& shape, const Pose& pose) {
    const FormKey key = KeyOf(shape, pose);
    auto [it, added] = formIndex_.try_emplace(key, 0u);
    if (added) {
        uint32_t index;
        if (!freeForms_.empty()) {
            index = freeForms_.back();
            freeForms_.pop_back();
        } else {
            index = uint32_t(forms_.size());
            forms_.emplace_back();
        }
        forms_[index].users = 0;
        FillForm(forms_[index], shape, pose);
        it->second = index;
    }
    ++forms_[it->second].users;
    return it->second;
}

// Trades one use of the form at index for a use of the form matching the new rotation and scale.
// The caller must store the returned index, since the old entry may have been freed.
uint32_t PhysicsWorld::Reform(uint32_t index, const Pose& pose) {
    Form& form = forms_[index];
    const FormKey oldKey = KeyOf(form.shape, Pose{glm::vec3(0.0f), form.rotation, form.scale});
    const FormKey newKey = KeyOf(form.shape, pose);
    if (auto it = formIndex_.find(newKey); it != formIndex_.end()) {
        // Counting the new use before dropping the old one keeps the entry alive even if both are
        // the same form.
        ++forms_[it->second].users;
        DropForm(index);
        return it->second;
    }
    if (form.users > 1) {
        // Copied out first, because TakeForm may grow forms_ and leave the form reference
        // dangling.
        const ShapeDesc shape = form.shape;
        const uint32_t taken = TakeForm(shape, pose);
        DropForm(index);
        return taken;
    }
    // Its only user turned (a mover, every step): the form and its table node change key in place, so
    // turning allocates nothing.
    auto node = formIndex_.extract(oldKey);
    node.key() = newKey;
    formIndex_.insert(std::move(node));
    // The temporary copy is needed: FillForm resets form before it reads the shape.
    FillForm(form, ShapeDesc(form.shape), pose);
    return index;
}

void PhysicsWorld::DropForm(uint32_t index) {
    Form& form = forms_[index];
    if (--form.users > 0) return;
    // The key is rebuilt from the stored values, so shape, rotation and scale in a form must stay
    // bit for bit what it was filed under. The entry itself stays in forms_ for reuse, which keeps
    // the other indices valid.
    formIndex_.erase(KeyOf(form.shape, Pose{glm::vec3(0.0f), form.rotation, form.scale}));
    freeForms_.push_back(index);
}

// The grid is keyed by the centre of the bounds, recomputed from the stored pose; Unbin must therefore run
// before the pose changes and Bin after.
void PhysicsWorld::Bin(uint32_t slot) {
    Aabb bounds = Bounds(ShapeOf(slot));
    glm::vec3 half = (bounds.max - bounds.min) * 0.5f;
    // Shapes too large for the grid go to a plain list that is checked for each enabled mover and
    // each ray, so a few of them are cheap and many are not.
    if (grid_.Fits(half)) {
        grid_.Insert(slot, (bounds.min + bounds.max) * 0.5f, half);
    } else {
        oversized_.push_back(slot);
        // Runs parallel to oversized_: equal indices belong to the same collider, so both lists
        // must change together.
        oversizedBounds_.push_back(bounds);
        SetFlags(records_[slot], Flags(records_[slot]) | kOversized);
    }
}

void PhysicsWorld::Unbin(uint32_t slot) {
    ColliderRecord& record = records_[slot];
    if (Flags(record) & kOversized) {
        auto it = std::find(oversized_.begin(), oversized_.end(), slot);
        const auto at = it - oversized_.begin();
        *it = oversized_.back();
        // The last entry fills the gap, so nothing is shifted: removing slot 4 from {4, 9, 2}
        // leaves {2, 9}. The bounds list repeats the same exchange below. Order in these lists
        // carries no meaning.
        oversized_.pop_back();
        oversizedBounds_[size_t(at)] = oversizedBounds_.back();
        oversizedBounds_.pop_back();
        SetFlags(record, Flags(record) & ~kOversized);
        return;
    }
    Aabb bounds = Bounds(ShapeOf(slot));
    grid_.Remove(slot, (bounds.min + bounds.max) * 0.5f);
}

// Expects a collider that is not binned: a new one, or a static that AddBody has just taken out of
// the grid.
void PhysicsWorld::InsertMover(uint32_t slot) {
    ColliderRecord& record = records_[slot];
    SetFlags(record, Flags(record) | kMoving);
    // A newly added collider has the highest generation and lands at the end, but a static turned
    // mover can land in the middle: generation 5 goes between 3 and 8, at index 1.
    auto at = std::lower_bound(movers_.begin(), movers_.end(), record.generation,
                               [](const Mover& m, uint32_t generation) { return m.generation < generation; });
    std::size_t index = static_cast<std::size_t>(at - movers_.begin());
    Mover mover;
    mover.slot = slot;
    mover.generation = record.generation;
    movers_.insert(at, std::move(mover));
    // The insertion shifted the movers behind it, so their links have to be renumbered along with
    // the new one's.
    for (std::size_t i = index; i < movers_.size(); ++i)
        records_[movers_[i].slot].link = static_cast<uint32_t>(i);
    // A pair of movers is kept by the older one, so contacts that younger movers held with this collider
    // while it was static move here and go on as Stay.
    ColliderId id = IdOf(slot);
    // Walking the younger movers in order appends their ids in rising generation, so the new
    // partner list comes out sorted without a sort.
    for (std::size_t i = index + 1; i < movers_.size(); ++i) {
        std::vector<ColliderId>& partners = movers_[i].partners;
        auto found = std::lower_bound(partners.begin(), partners.end(), id, ByGeneration);
        if (found != partners.end() && *found == id) {
            partners.erase(found);
            movers_[index].partners.push_back(IdOf(movers_[i].slot));
        }
    }
}

// A pair is stored with one of its two sides, so the collider's own list and those of the other
// movers both have to be cleaned. No Exit is sent. Report later reads the records of stored
// partners, so a removed collider must not remain in a list.
void PhysicsWorld::ForgetContacts(ColliderId id) {
    for (Mover& mover : movers_) {
        if (mover.slot == id.index) {
            mover.partners.clear();
            continue;
        }
        auto found = std::lower_bound(mover.partners.begin(), mover.partners.end(), id, ByGeneration);
        if (found != mover.partners.end() && *found == id) mover.partners.erase(found);
    }
}

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc) {
    Pose pose;
    if (!desc.shape.IsValid()) {
        DN_WARN(
            "PhysicsWorld::AddCollider: the shape of user %llu has a negative or non-finite size, or a "
            "capsule axis outside 0..2; nothing added",
            static_cast<unsigned long long>(desc.user));
        return {};
    }
    if (!CleanPose(desc.pose, pose)) {
        DN_WARN(
            "PhysicsWorld::AddCollider: the pose of user %llu has a non-finite value or a zero rotation; "
            "nothing added",
            static_cast<unsigned long long>(desc.user));
        return {};
    }
    ShapeDesc shape = desc.shape;
    float rotationLength = glm::length(shape.rotation);
    // A shape rotation of zero or NaN length becomes no rotation, whereas such a pose rotation is
    // refused above.
    shape.rotation =
        rotationLength > 0.0f ? shape.rotation / rotationLength : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Generation 0 marks a free slot, so the counter must not wrap round to it.
    assert(nextGeneration_ != 0 && "collider generations exhausted");

    uint32_t slot = freeSlot_;
    if (slot != kNoSlot) {
        // Removed records form a linked list through link, and the slot freed last is reused
        // first.
        freeSlot_ = records_[slot].link;
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    // Taken after emplace_back, which may move the records and would invalidate an earlier
    // reference.
    ColliderRecord& record = records_[slot];
    record.position = pose.position;
    record.form = TakeForm(shape, pose);
    record.user = desc.user;
    record.generation = nextGeneration_++;
    record.link = 0;
    SetFlags(record, desc.enabled ? kEnabled : 0);
    ++liveCount_;
    // A disabled collider is filed like an enabled one; contact tests and ray casts skip it by its
    // flag, so enabling it later needs no filing.
    if (desc.motion == Motion::Moving) {
        InsertMover(slot);
    } else {
        Bin(slot);
    }
    return IdOf(slot);
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
    ColliderRecord* record = Find(id, "RemoveCollider");
    if (!record) return;
    // Has to run while the id is still current, before the slot is handed back.
    ForgetContacts(id);
    if (Flags(*record) & kMoving) {
        std::size_t index = record->link;
        movers_.erase(movers_.begin() + static_cast<std::ptrdiff_t>(index));
        // Movers behind the gap moved down by one, so their links must follow.
        for (std::size_t i = index; i < movers_.size(); ++i) {
            records_[movers_[i].slot].link = static_cast<uint32_t>(i);
        }
    } else {
        Unbin(id.index);
    }
    // Comes after Unbin, which still needs the form to work out the cell the collider was filed
    // under.
    DropForm(FormOf(*record));
    // Turns every id handed out for this slot stale at once, as Peek no longer finds a matching
    // generation.
    record->generation = 0;
    record->form = 0;
    record->link = freeSlot_;
    freeSlot_ = id.index;
    --liveCount_;
}

bool PhysicsWorld::IsAlive(ColliderId id) const {
    return Peek(id) != nullptr;
}

void PhysicsWorld::SetPose(ColliderId id, const Pose& pose) {
    ColliderRecord* record = Find(id, "SetPose");
    if (!record) return;
    Pose clean;
    if (!CleanPose(pose, clean)) {
        DN_WARN(
            "PhysicsWorld::SetPose: the pose for collider %u:%u has a non-finite value or a zero "
            "rotation; pose kept",
            id.index, id.generation);
        return;
    }
    const uint32_t old = FormOf(*record);
    const uint8_t flags = Flags(*record);
    const Form& form = forms_[old];
    // A turn or a new scale takes another form; a move alone keeps it.
    if (std::memcmp(&clean.rotation, &form.rotation, sizeof clean.rotation) != 0 ||
        std::memcmp(&clean.scale, &form.scale, sizeof clean.scale) != 0) {
        if (!(flags & kMoving)) Unbin(id.index);
        record->form = Reform(old, clean);
        SetFlags(*record, flags);
        record->position = clean.position;
        if (!(flags & kMoving)) Bin(id.index);
        return;
    }
    // Movers are not in the grid; their bounds are worked out afresh in each Simulate, so storing
    // the position is enough.
    if (flags & kMoving) {
        record->position = clean.position;
        return;
    }
    Unbin(id.index);
    record->position = clean.position;
    Bin(id.index);
}

Pose PhysicsWorld::GetPose(ColliderId id) const {
    const ColliderRecord* record = Find(id, "GetPose");
    return record ? PoseOf(*record) : Pose{};
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    ColliderRecord* record = Find(id, "SetEnabled");
    // Leaving early when nothing changes matters for an already disabled collider and an already
    // enabled one alike: contacts of the latter go on as Stay.
    if (!record || ((Flags(*record) & kEnabled) != 0) == enabled) return;
    if (enabled) {
        SetFlags(*record, Flags(*record) | kEnabled);
    } else {
        // Contacts end without an Exit. If the collider is enabled again and still overlaps, the
        // next step tells Enter.
        ForgetContacts(id);
        SetFlags(*record, Flags(*record) & ~kEnabled);
    }
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const ColliderRecord* record = Peek(id);
    return record && (Flags(*record) & kEnabled);
}

bool PhysicsWorld::IsMoving(ColliderId id) const {
    const ColliderRecord* record = Peek(id);
    return record && (Flags(*record) & kMoving);
}

uint64_t PhysicsWorld::GetUser(ColliderId id) const {
    const ColliderRecord* record = Find(id, "GetUser");
    return record ? record->user : 0;
}

void PhysicsWorld::SetUser(ColliderId id, uint64_t user) {
    if (ColliderRecord* record = Find(id, "SetUser")) record->user = user;
}

void PhysicsWorld::Reserve(std::size_t colliders) {
    records_.reserve(colliders);
    grid_.Reserve(colliders);
}

void PhysicsWorld::AddBody(ColliderId id, float mass) {
    ColliderRecord* record = Find(id, "AddBody");
    if (!record) return;
    // Written as a negation so that a NaN mass is caught along with zero and negative ones.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        DN_WARN("PhysicsWorld::AddBody: mass %g of collider %u:%u must be positive and finite; using 1", mass,
                id.index, id.generation);
        mass = 1.0f;
    }
    // A body needs a mover, so a static collider changes sides here. It must leave the grid before
    // InsertMover sets the moving flag.
    if (!(Flags(*record) & kMoving)) {
        Unbin(id.index);
        InsertMover(id.index);
    }
    // Looked up after InsertMover, which may have moved the list and given out new links.
    Mover& mover = movers_[records_[id.index].link];
    if (mover.hasBody) {
        DN_WARN("PhysicsWorld::AddBody: collider %u:%u already has a body; only its mass changes", id.index,
                id.generation);
    }
    mover.hasBody = true;
    // Kept inverted so that impulses multiply: mass 4 stores 0.25, and an impulse of (8, 0, 0)
    // adds (2, 0, 0) to the velocity.
    mover.inverseMass = 1.0f / mass;
}

void PhysicsWorld::RemoveBody(ColliderId id) {
    ColliderRecord* record = Find(id, "RemoveBody");
    if (!record) return;
    // The moving flag must be tested before link is used as an index, since a static collider's
    // link says nothing about movers_.
    if (!(Flags(*record) & kMoving) || !movers_[record->link].hasBody) {
        DN_WARN("PhysicsWorld::RemoveBody: collider %u:%u has no body; nothing removed", id.index,
                id.generation);
        return;
    }
    Mover& mover = movers_[record->link];
    // The collider remains a mover and does not go back to the grid; it just stops being moved by
    // Simulate.
    mover.hasBody = false;
    mover.inverseMass = 1.0f;
    mover.velocity = glm::vec3(0.0f);
}

bool PhysicsWorld::HasBody(ColliderId id) const {
    const ColliderRecord* record = Peek(id);
    return record && (Flags(*record) & kMoving) && movers_[record->link].hasBody;
}

void PhysicsWorld::AddImpulse(ColliderId id, glm::vec3 impulse) {
    ColliderRecord* record = Find(id, "AddImpulse");
    if (!record) return;
    if (!(Flags(*record) & kMoving) || !movers_[record->link].hasBody) {
        DN_WARN("PhysicsWorld::AddImpulse: collider %u:%u has no body; call AddBody first", id.index,
                id.generation);
        return;
    }
    if (!IsFinite(impulse)) {
        DN_WARN("PhysicsWorld::AddImpulse: impulse on collider %u:%u is not finite; ignored", id.index,
                id.generation);
        return;
    }
    Mover& mover = movers_[record->link];
    mover.velocity += impulse * mover.inverseMass;
}

glm::vec3 PhysicsWorld::GetVelocity(ColliderId id) const {
    const ColliderRecord* record = Find(id, "GetVelocity");
    if (!record || !(Flags(*record) & kMoving)) return glm::vec3(0.0f);
    return movers_[record->link].velocity;
}

void PhysicsWorld::Simulate(float dt) {
    assert(!dispatching_ && "Step called from a trigger handler");
    // Cleared even when the step is skipped below, so events of an earlier step are not left to be
    // told again.
    events_.clear();
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        DN_WARN("PhysicsWorld::Step: dt %g must be positive and finite; step skipped", dt);
        return;
    }
    for (Mover& mover : movers_) {
        if (!mover.hasBody) continue;
        // Velocity first, then position, so a body starting at rest already moves in its first
        // step.
        mover.velocity += gravity_ * dt;
        records_[mover.slot].position += mover.velocity * dt;
    }
    moverShapes_.resize(movers_.size());
    moverBounds_.resize(movers_.size());
    for (std::size_t i = 0; i < movers_.size(); ++i) {
        // Disabled movers keep whatever their entries held before. That is harmless because the
        // loops reading these arrays skip disabled movers too.
        if (!(Flags(records_[movers_[i].slot]) & kEnabled)) continue;
        moverShapes_[i] = ShapeOf(movers_[i].slot);
        moverBounds_[i] = Bounds(moverShapes_[i]);
    }
    // Needs the loop above to be complete, because a mover is compared with the shapes of the
    // younger ones behind it. Events come out ordered by the mover's age, then by the partner's.
    for (std::size_t i = 0; i < movers_.size(); ++i) {
        if (!(Flags(records_[movers_[i].slot]) & kEnabled)) continue;
        Collect(i);
        Report(movers_[i]);
    }
}

// Fills contacts_ with everything mover i overlaps now: statics near it, oversized statics, and younger
// movers.
void PhysicsWorld::Collect(std::size_t moverIndex) {
    contacts_.clear();
    const WorldShape& shape = moverShapes_[moverIndex];
    const Aabb& bounds = moverBounds_[moverIndex];
    auto test = [&](uint32_t slot) {
        const ColliderRecord& r = records_[slot];
        if (!(Flags(r) & kEnabled)) return;
        const Form& f = forms_[FormOf(r)];
        const glm::vec3 centre = r.position + f.offset;
        // The stored half extents give the other collider's box without building its shape, so the
        // costlier Overlap runs just for boxes that meet.
        if (!Intersects(bounds, Aabb{centre - f.extent, centre + f.extent})) return;
        WorldShape other = f.placed;
        other.center = centre;
        if (Overlap(shape, other)) contacts_.push_back(IdOf(slot));
    };
    grid_.ForEachNear(bounds.min, bounds.max, test);
    for (size_t i = 0; i < oversized_.size(); ++i)
        if (Intersects(bounds, oversizedBounds_[i])) test(oversized_[i]);
    // Starting behind the mover tests a pair once, from its older side: movers 0, 1 and 2 give
    // 0-1, 0-2 and 1-2.
    for (std::size_t j = moverIndex + 1; j < movers_.size(); ++j) {
        uint32_t slot = movers_[j].slot;
        if (!(Flags(records_[slot]) & kEnabled)) continue;
        if (Intersects(bounds, moverBounds_[j]) && Overlap(shape, moverShapes_[j]))
            contacts_.push_back(IdOf(slot));
    }
    // Brings statics, oversized statics and movers into one order by age, as Report and the binary
    // searches over partner lists expect.
    std::sort(contacts_.begin(), contacts_.end(), ByGeneration);
}

// Both lists are ordered by generation, so one merge pass tells new, kept and lost pairs apart.
void PhysicsWorld::Report(Mover& mover) {
    ColliderId self = IdOf(mover.slot);
    uint64_t userA = records_[mover.slot].user;
    auto emit = [&](TriggerEventKind kind, ColliderId other) {
        // Reading the other side's record is valid for an Exit too, because ForgetContacts takes
        // removed colliders out of the partner lists.
        events_.push_back(TriggerEvent{kind, self, other, userA, records_[other.index].user});
    };
    const std::vector<ColliderId>& before = mover.partners;
    std::size_t i = 0;
    std::size_t j = 0;
    // With generations {3, 5} before and {5, 9} now, this emits Exit for 3, Stay for 5 and Enter
    // for 9. When one list runs out, the rest of the other is all Exit or all Enter.
    while (i < before.size() || j < contacts_.size()) {
        if (j == contacts_.size() || (i < before.size() && before[i].generation < contacts_[j].generation)) {
            emit(TriggerEventKind::Exit, before[i++]);
        } else if (i == before.size() || contacts_[j].generation < before[i].generation) {
            emit(TriggerEventKind::Enter, contacts_[j++]);
        } else {
            emit(TriggerEventKind::Stay, contacts_[j++]);
            ++i;
        }
    }
    // Must follow the loop, since before refers to this same list. Copying leaves contacts_ its
    // buffer for the next mover.
    mover.partners.assign(contacts_.begin(), contacts_.end());
}

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance) const {
    float length = glm::length(direction);
    if (!IsFinite(origin) || !std::isfinite(length) || length == 0.0f || std::isnan(maxDistance) ||
        maxDistance < 0.0f) {
        DN_WARN(
            "PhysicsWorld::Raycast: origin and direction must be finite, direction non-zero and "
            "maxDistance not negative; no hit");
        return std::nullopt;
    }
    glm::vec3 unit = direction / length;
    uint32_t bestSlot = kNoSlot;
    glm::vec3 bestNormal(0.0f);
    float best = maxDistance;
    // Shrinks limit to each accepted hit. At equal distance the lower generation wins: of two
    // colliders hit at 5 with generations 4 and 7, 4 is kept whichever comes first.
    auto consider = [&](uint32_t slot, float& limit) {
        const ColliderRecord& record = records_[slot];
        if (!(Flags(record) & kEnabled)) return;
        std::optional<ShapeHit> hit = RaycastShape(ShapeOf(slot), origin, unit, limit);
        if (!hit) return;
        bool nearer =
            bestSlot == kNoSlot || hit->distance < limit || record.generation < records_[bestSlot].generation;
        if (!nearer) return;
        limit = hit->distance;
        bestSlot = slot;
        bestNormal = hit->normal;
    };
    // Movers and oversized shapes go first, so the walk through the grid starts with a limit that
    // is already as short as they can make it.
    for (const Mover& mover : movers_) consider(mover.slot, best);
    for (uint32_t slot : oversized_) consider(slot, best);
    grid_.ForEachAlongRay(origin, unit, best, [&](uint32_t slot, float& limit) {
        consider(slot, limit);
        // The walk works on its own limit, so the shortened value is copied back for the result
        // below.
        best = limit;
    });
    if (bestSlot == kNoSlot) return std::nullopt;
    const ColliderRecord& record = records_[bestSlot];
    return RaycastHit{IdOf(bestSlot), record.user, origin + unit * best, bestNormal, best};
}

std::size_t PhysicsWorld::MemoryBytes() const {
    // The form table's nodes: a key, an index and the node's own link and hash, give or take the allocator.
    constexpr std::size_t kFormNode = sizeof(FormKey) + sizeof(uint32_t) + 2 * sizeof(void*);
    // Capacities are counted, not sizes, since a vector keeps its buffer when it shrinks.
    std::size_t bytes = records_.capacity() * sizeof(ColliderRecord) + grid_.MemoryBytes() +
                        forms_.capacity() * sizeof(Form) + freeForms_.capacity() * sizeof(uint32_t) +
                        formIndex_.size() * kFormNode + formIndex_.bucket_count() * sizeof(void*) +
                        oversized_.capacity() * sizeof(uint32_t) +
                        oversizedBounds_.capacity() * sizeof(Aabb) + movers_.capacity() * sizeof(Mover) +
                        events_.capacity() * sizeof(TriggerEvent) +
                        contacts_.capacity() * sizeof(ColliderId) +
                        moverShapes_.capacity() * sizeof(WorldShape) + moverBounds_.capacity() * sizeof(Aabb);
    // Partner lists have buffers of their own, which sizeof(Mover) does not include.
    for (const Mover& mover : movers_) bytes += mover.partners.capacity() * sizeof(ColliderId);
    return bytes;
}

}  // namespace dn
