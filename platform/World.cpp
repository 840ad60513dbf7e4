/*
 * Owns the live objects of a running game and drives them frame by frame. Objects and components
 * live in slots reached through index-and-generation handles, so a handle to something destroyed
 * resolves to null instead of to its successor. New trees are built in a loading state and enter
 * play together through GoLive, which runs Awake and OnEnable and queues Start. Frame then runs
 * fixed steps, starts, updates, timers, routines, systems and late updates in a set order. Scene
 * changes wait for the start of a frame and queued destruction for its end, so hooks rarely see
 * objects vanish under them.
 */
#include "platform/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/ContentLoader.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Strings.h"
#include "platform/TimerQueue.h"

namespace dn {

World* World::current_ = nullptr;

namespace {
// Generations are drawn from one process-wide counter, so a handle kept from an earlier World (a test's
// previous World, say) never matches a slot of the current one.
uint32_t NextGeneration() {
    static uint32_t counter = 0;
    // Zero is skipped when the counter wraps: after 4294967295 the increment gives 0, and the
    // second one gives 1.
    if (++counter == 0) ++counter;
    return counter;
}
}  // namespace

namespace detail {
// Looks the handle up in the current World and pairs the pointer with its component type. The type
// is null both for an object and for a handle that resolves to nothing, so a caller tells those
// two apart by the pointer.
ResolvedHandle ResolveHandle(Handle h) {
    World* w = World::Current();
    bool isObject = false;
    void* p = w ? w->ResolveSlot(h, isObject) : nullptr;
    if (!p || isObject) return {p, nullptr};
    return {p, &static_cast<Component*>(p)->type()};
}
void WrongKind() {
    assert(false &&
           "a Ref was resolved from a handle of another kind (an object for a component, or a "
           "component of another type)");
}
// Reads 0 while no World exists, so it can be called before the first one is built or after the
// last is gone.
double GameTimeNow() {
    return World::Current() ? World::Current()->time().time : 0.0;
}
Component* FindFirstActiveInCurrentWorld(std::type_index type) {
    World* world = World::Current();
    return world ? world->FindFirstActive(type) : nullptr;
}

double RealTimeNow() {
    return World::Current() ? World::Current()->time().unscaledTime : 0.0;
}
}  // namespace detail

World::World(WorldOptions options)
    : options_(std::move(options)),
      timers_(std::make_unique<TimerQueue>()),
      prefs_(std::make_unique<KeyValueStore>()),
      random_(std::make_unique<Random>(options_.seed)) {
    // Set before the loader is made, so code that asks for the current World during construction
    // finds this one.
    current_ = this;
    slots_.emplace_back();  // slot 0 stays unused so a zero index never resolves by accident
    slotCount_ = 1;
    loader_ = std::make_unique<ContentLoader>(*this);
    buildScenes_ = loader_->ReadBuildScenes();
    Strings::Follow(options_.contentDir);  // the texts a player reads come with the content
    if (options_.openStore && !options_.dataDir.empty())
        prefs_->Open(options_.dataDir + "/" + KeyValueFileName(prefs_->format()));
    else
        prefs_->Open(":memory:");
}

// Hooks run first, then leftover routines are destroyed, then the slots. The order matters because
// OnDisable and OnDestroy may still use timers, preferences and other objects.
World::~World() {
    // Tear down as a scene unload would, so components unregister what they registered.
    std::vector<Handle> roots = roots_;
    // Walks a copy, because DestroyNow erases from `roots_`. Each handle is resolved again in case
    // an earlier teardown already took its object.
    for (Handle h : roots)
        if (auto* o = ResolveObject(h)) DestroyNow(o);
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Objects built but never made live (a load cut short) are still owned by their slots; they go now,
    // while the rest of the World they might reach is still here.
    slots_.clear();
    slotCount_ = 0;
    // A newer World may have become current in the meantime; it must stay so.
    if (current_ == this) current_ = nullptr;
}

// ---------------------------------------------------------------- slots

Handle World::AllocateSlot(std::unique_ptr<GameObject> object, Component* component) {
    DN_ASSERT(!object != !component, "a slot holds an object or a component, never both nor neither");
    uint32_t index;
    // UINT32_MAX marks the end of the free list. A reused slot already got its new generation in
    // FreeSlot, so only a fresh slot draws one here.
    if (freeHead_ != UINT32_MAX) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        slots_.emplace_back();
        index = slotCount_++;
        slots_[index].generation = NextGeneration();
    }
    slots_[index].object = std::move(object);
    slots_[index].component = component;
    return {index, slots_[index].generation};
}

// Does nothing for slot 0, an index out of range or an outdated generation, so freeing the same
// handle twice is harmless.
void World::FreeSlot(Handle h) {
    if (h.index == 0 || h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    if (s.generation != h.generation) return;
    // The object goes once its slot is free again, so nothing its teardown does can find it.
    std::unique_ptr<GameObject> dying = std::move(s.object);
    s.component = nullptr;
    // Drawing the new generation now makes each handle still held to the old occupant stop
    // resolving at once, not only when the slot is reused.
    s.generation = NextGeneration();
    s.nextFree = freeHead_;
    freeHead_ = h.index;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, GameObject* parent, bool loading) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* o = owned.get();
    o->handle_ = AllocateSlot(std::move(owned), nullptr);
    o->creationOrder_ = NextCreationOrder();
    o->sceneId_ = sceneId_;
    o->loading_ = loading || (parent && parent->loading_);
    if (parent) {
        o->parent_ = parent->handle_;
        parent->children_.push_back(o->handle_);
        o->activeInHierarchy_ = !o->loading_ && parent->activeInHierarchy_;
        // A child belongs to its parent's scene, whatever scene is current.
        o->sceneId_ = parent->sceneId_;
    } else {
        o->activeInHierarchy_ = !o->loading_;
        // A loading root stays out of `roots_`, so searches and scene unloads don't meet a
        // half-built tree.
        if (!o->loading_) roots_.push_back(o->handle_);
    }
    return o;
}

// Only queues the object: it stays resolvable until ProcessDestroyQueue runs at the end of the
// frame. A second call for a pending object is ignored.
void World::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyPending_) return;
    if (delay > 0.f) {
        // The timer keeps a handle, not the pointer. If the object is gone when the delay ends,
        // the handle resolves to null and the call does nothing.
        Handle h = object->handle_;
        timers_->Schedule(
            {}, "Destroy", [this, h] { Destroy(ResolveObject(h)); }, time_.time, delay, 0.0,
            time_.frameCount);
        return;
    }
    object->destroyPending_ = true;
    ++treeChanges_;
    destroyQueue_.push_back(object->handle_);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyQueue_.push_back(component->handle_);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent()) object = object->parent();
    // The mark goes on the topmost ancestor because UnloadScene looks at roots only, so the whole
    // tree survives.
    object->dontDestroyOnLoad_ = true;
}

// Returns the oldest component of exactly this type on an active object. It doesn't check whether
// the component itself is enabled.
Component* World::FindFirstActive(std::type_index type) const {
    auto it = byType_.find(type);
    if (it == byType_.end()) return nullptr;
    Component* best = nullptr;
    // The whole list must be scanned, since RemoveFromTypeList moves entries around and position
    // says nothing about age.
    for (Handle h : it->second) {
        auto* c = ResolveComponent(h);
        if (!c || c->object_->loading_ || !c->object_->activeInHierarchy_) continue;
        if (!best || c->creationOrder_ < best->creationOrder_) best = c;
    }
    return best;
}

// Among active objects of the same name the one created first wins, so the order in which the
// stack is walked doesn't affect the result.
GameObject* World::FindObjectByName(std::string_view name) const {
    GameObject* best = nullptr;
    std::vector<GameObject*> stack;
    for (Handle h : roots_)
        if (auto* o = ResolveObject(h)) stack.push_back(o);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping an inactive object skips its subtree too, as nothing below it can be active.
        if (o->loading_ || !o->activeInHierarchy_) continue;
        if (o->name_ == name && (!best || o->creationOrder_ < best->creationOrder_)) best = o;
        for (Handle h : o->children_)
            if (auto* c = ResolveObject(h)) stack.push_back(c);
    }
    return best;
}

// The pose is set while the tree is still loading, so Awake and OnEnable already see the object in
// its final place.
GameObject* World::Instantiate(const std::string& templateName, const glm::vec3& position,
                               const glm::quat& rotation, GameObject* parent) {
    GameObject* root = loader_->BuildTemplate(templateName, parent);
    if (!root) return nullptr;
    if (parent) {
        // Template poses are world poses, as when instantiating under a parent.
        root->transform_.SetPosition(position);
        root->transform_.SetRotation(rotation);
    } else {
        root->transform_.SetLocalPosition(position);
        root->transform_.SetLocalRotation(rotation);
    }
    std::vector<GameObject*> built;
    CollectSubtree(root, built);
    GoLive(built);
    return ResolveObject(root->handle_) ? root : nullptr;
}

bool World::TemplateExists(const std::string& name) const {
    return loader_->TemplateExists(name);
}

// Each watcher has one bit: watcher 0 uses 1, watcher 1 uses 2. Turning one off leaves the others'
// bits alone.
void World::TrackMoves(GameObject* object, bool track, MoveWatcher watcher) {
    if (!object) return;
    const auto bit = uint8_t(1u << watcher);
    object->trackMoves_ = uint8_t(track ? object->trackMoves_ | bit : object->trackMoves_ & ~bit);
    // A stale transform stays queued until it is read (see TakeMovedObjects).
    if (track && object->transform_.dirty_) QueueMoved(object);
}

void World::QueueMoved(GameObject* object) {
    // Watchers that want the object but don't have it queued yet. With `trackMoves_` 3 and
    // `moveQueued_` 1 this gives 2, so only watcher 1 receives the handle and no queue holds it
    // twice.
    const uint8_t missing = object->trackMoves_ & ~object->moveQueued_;
    if (!missing) return;
    object->moveQueued_ |= missing;
    for (int w = 0; w < kMoveWatcherCount; ++w)
        if (missing & (1u << w)) moved_[w].push_back(object->handle_);
}

// Hands over the watcher's queue and leaves it empty. Handles of objects destroyed since they were
// queued remain in `out`, so the caller must resolve each one.
void World::TakeMovedObjects(std::vector<Handle>& out, MoveWatcher watcher) {
    out.clear();
    // Swapping gives the queue the caller's old buffer, so passing the same vector each time
    // reuses its capacity.
    out.swap(moved_[watcher]);
    // Each object leaves the queue with its world matrix current, which is what lets a stale transform's
    // walk stop at a stale child (Transform::MarkWorldStale).
    const auto bit = uint8_t(1u << watcher);
    for (Handle h : out)
        if (auto* o = ResolveObject(h)) {
            o->moveQueued_ &= uint8_t(~bit);
            o->transform_.localToWorld();
        }
}

// ---------------------------------------------------------------- lifecycle

World::HookList& World::ListFor(uint8_t bit) {
    return bit == kHookUpdate ? update_ : bit == kHookFixedUpdate ? fixed_ : late_;
}

int& World::SlotFor(Component* c, uint8_t bit) {
    return bit == kHookUpdate ? c->updateSlot_ : bit == kHookFixedUpdate ? c->fixedSlot_ : c->lateSlot_;
}

// Adds the component to the list of each hook it implements. A slot of 0 or more means it is
// listed already, and a resting component is left out.
void World::Enlist(Component* c) {
    if (c->resting_) return;
    for (uint8_t bit : {uint8_t(kHookUpdate), uint8_t(kHookFixedUpdate), uint8_t(kHookLateUpdate)}) {
        if (!(c->hooks_ & bit) || SlotFor(c, bit) >= 0) continue;
        HookList& list = ListFor(bit);
        SlotFor(c, bit) = int(list.items.size());
        // Newcomers go on the unsorted tail; RunHook merges them into order before its next walk.
        list.items.push_back(c);
    }
}

void World::Delist(Component* c) {
    for (uint8_t bit : {uint8_t(kHookUpdate), uint8_t(kHookFixedUpdate), uint8_t(kHookLateUpdate)}) {
        int& slot = SlotFor(c, bit);
        if (slot < 0) continue;
        HookList& list = ListFor(bit);
        // The entry is blanked rather than erased, so a RunHook walk in progress keeps its
        // positions and the slots of other components stay right.
        list.items[slot] = nullptr;
        ++list.holes;
        slot = -1;
    }
}

// Brings a component into play as far as its state allows: Awake once in its life, OnEnable once
// per enabling, and a queued Start if it has not had one.
void World::CallAwakeEnable(Component* c) {
    if (!c->awoken_) {
        // Set before the call, so that Awake can trigger another activation without being run
        // twice.
        c->awoken_ = true;
        Guard(c, "Awake", [&] { c->Awake(); });
    }
    // Awake may have destroyed the component or deactivated its object. Awake also runs on a
    // disabled component; only what follows needs it enabled.
    if (c->destroyPending_ || !c->object_->activeInHierarchy_) return;
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
        c->AttachLinks();
        Enlist(c);
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c->handle_);
        }
    }
}

void World::CallDisable(Component* c) {
    if (!c->enableCalled_) return;
    // Cleared before OnDisable, so a nested call returns at once and each OnEnable is matched by a
    // single OnDisable.
    c->enableCalled_ = false;
    Delist(c);
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
    c->DetachLinks();
}

// Registers a component by handle and by type. On an inactive or loading object it gets no hooks
// yet; they come when the object goes live or is activated.
void World::OnComponentAdded(Component* c, bool liveObject) {
    c->handle_ = AllocateSlot(nullptr, c);
    c->creationOrder_ = NextCreationOrder();
    std::vector<Handle>& list = byType_[c->type_];
    // The component remembers its list and its place in it, which lets RemoveFromTypeList work
    // without a search.
    c->typeList_ = &list;
    c->typeSlot_ = int(list.size());
    list.push_back(c->handle_);
    if (liveObject && c->object_->activeInHierarchy_) CallAwakeEnable(c);
}

void World::SortByCreation(std::vector<Component*>& components) {
    std::sort(components.begin(), components.end(),
              [](const Component* a, const Component* b) { return a->creationOrder_ < b->creationOrder_; });
}

void World::ReportHookFailure(Component* c, const char* hook, const std::exception& e) {
    DN_ERROR("%s of a component on \"%s\" failed: %s", hook, c ? c->gameObject().name().c_str() : "?",
             e.what());
}

// Lower execution order goes first, and age only breaks ties: a component with order -1 precedes
// an older one with order 0.
bool World::LifecycleBefore(const Component* a, const Component* b) {
    if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
    return a->creationOrder_ < b->creationOrder_;
}

// Turns a built tree live. `built` must list parents before their children, because each object's
// activation is worked out from its parent's result.
void World::GoLive(const std::vector<GameObject*>& built) {
    std::vector<Component*> comps;
    // Cleared for the whole tree before any hook runs, so an Awake can find and activate any part
    // of it.
    for (GameObject* o : built) o->loading_ = false;
    // Effective activation is known only now that the whole tree exists.
    for (GameObject* o : built) {
        GameObject* p = o->parent();
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
        if (o->activeInHierarchy_)
            for (auto& c : o->components_) comps.push_back(c.get());
    }
    std::sort(comps.begin(), comps.end(), LifecycleBefore);
    std::vector<Handle> handles;
    handles.reserve(comps.size());
    // Handles replace pointers here because a hook may destroy a component whose turn has not
    // come.
    for (Component* c : comps) handles.push_back(c->handle_);
    for (Handle h : handles)
        if (auto* c = ResolveComponent(h))
            if (c->object_->activeInHierarchy_) CallAwakeEnable(c);
}

// Undoes a build that failed part way. Only links to live parents need removing, as loading
// parents are being freed as well.
void World::DiscardBuilt(const std::vector<GameObject*>& built) {
    // Never live: free without hooks, children first, detaching from any live parent.
    for (GameObject* o : built) {
        GameObject* p = o->parent();
        if (p && !p->loading_) {
            auto& v = p->children_;
            v.erase(std::remove(v.begin(), v.end(), o->handle_), v.end());
        }
    }
    for (auto it = built.rbegin(); it != built.rend(); ++it) ReleaseObject(*it);
}

// Changes the object's own flag and, if its effective state changes, that of its subtree, then
// runs the matching hooks.
void World::SetActiveInternal(GameObject* object, bool active) {
    if (object->activeSelf_ == active) return;
    object->activeSelf_ = active;
    // For a loading object the flag is enough, as GoLive reads it later.
    if (object->loading_) return;
    GameObject* p = object->parent();
    bool nowActive = active && (!p || p->activeInHierarchy_);
    // Under an inactive parent only the wish is stored; it takes effect when the parent is
    // activated.
    if (nowActive == object->activeInHierarchy_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    if (nowActive) {
        std::vector<GameObject*> changed;
        for (GameObject* o : subtree) {
            GameObject* op = o->parent();
            // Parents come first in `subtree`, so the parent's flag is already settled. A
            // descendant switched off by its own flag stays off and keeps everything below it off.
            bool a = o->activeSelf_ && (o == object || (op && op->activeInHierarchy_));
            if (o == object) a = true;
            if (a && !o->activeInHierarchy_) {
                o->activeInHierarchy_ = true;
                changed.push_back(o);
            }
        }
        std::vector<Component*> comps;
        for (GameObject* o : changed)
            for (auto& c : o->components_) comps.push_back(c.get());
        std::sort(comps.begin(), comps.end(), LifecycleBefore);
        std::vector<Handle> handles;
        for (Component* c : comps) handles.push_back(c->handle_);
        for (Handle h : handles)
            if (auto* c = ResolveComponent(h))
                if (c->object_->activeInHierarchy_) CallAwakeEnable(c);
    } else {
        std::vector<Handle> handles;
        for (GameObject* o : subtree) {
            if (!o->activeInHierarchy_) continue;
            // All flags are cleared before the first OnDisable, so each hook sees the whole
            // subtree as inactive.
            o->activeInHierarchy_ = false;
            for (auto& c : o->components_) handles.push_back(c->handle_);
        }
        for (Handle h : handles) {
            if (auto* c = ResolveComponent(h)) {
                // Deactivating an object ends its components' routines, while merely disabling a
                // component through SetEnabledInternal lets them go on.
                KillRoutinesOf(c);
                CallDisable(c);
            }
        }
    }
}

void World::SetEnabledInternal(Component* c, bool enabled) {
    if (c->enabled_ == enabled) return;
    c->enabled_ = enabled;
    // Before Awake only the flag changes; CallAwakeEnable consults it once the object goes live or
    // is activated.
    if (c->object_->loading_ || !c->awoken_) return;
    if (enabled && c->object_->activeInHierarchy_)
        CallAwakeEnable(c);
    else if (!enabled)
        CallDisable(c);
}

void World::SetParentInternal(GameObject* child, GameObject* parent, bool worldPositionStays) {
    ++treeChanges_;
    // World values are read before the links change, since they depend on the old parent.
    glm::vec3 pos = child->transform_.position();
    glm::quat rot = child->transform_.rotation();
    glm::vec3 scale = child->transform_.lossyScale();
    if (GameObject* old = child->parent()) {
        auto& v = old->children_;
        v.erase(std::remove(v.begin(), v.end(), child->handle_), v.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), child->handle_), roots_.end());
    }
    child->parent_ = parent ? parent->handle_ : Handle{};
    if (parent)
        parent->children_.push_back(child->handle_);
    else
        roots_.push_back(child->handle_);
    // The local values may be unchanged, but the world matrix now hangs from another parent. The
    // setters below mark nothing when given equal values, so this can't be left to them.
    child->transform_.MarkDirty();
    if (worldPositionStays) {
        child->transform_.SetPosition(pos);
        child->transform_.SetRotation(rot);
        // Dividing by the new parent's scale keeps the world scale: a child at 2 moved under a
        // parent at 4 gets a local scale of 0.5.
        glm::vec3 ps = parent ? parent->transform_.lossyScale() : glm::vec3(1.f);
        glm::vec3 local = scale;
        // A zero parent axis cannot be divided out; keep the world scale on that axis.
        for (int i = 0; i < 3; ++i)
            if (std::abs(ps[i]) > 1e-6f) local[i] = scale[i] / ps[i];
        child->transform_.SetLocalScale(local);
    }
    if (!child->loading_) {
        bool shouldBeActive = child->activeSelf_ && (!parent || parent->activeInHierarchy_);
        if (shouldBeActive != child->activeInHierarchy_) {
            // SetActiveInternal returns early when nothing seems to change, so both flags are set
            // to the opposite state first. The object's own flag is put back afterwards, because a
            // new parent doesn't alter it.
            bool self = child->activeSelf_;
            child->activeSelf_ = !shouldBeActive;  // force a transition
            child->activeInHierarchy_ = !shouldBeActive;
            SetActiveInternal(child, shouldBeActive);
            child->activeSelf_ = self;
        }
    }
}

// Appends the object and its descendants breadth first, using `out` as its own work queue. Parents
// therefore precede children, which GoLive and SetActiveInternal need, and the reverse order is
// right for freeing.
void World::CollectSubtree(GameObject* object, std::vector<GameObject*>& out) const {
    size_t start = out.size();
    out.push_back(object);
    for (size_t i = start; i < out.size(); ++i)
        for (Handle h : out[i]->children_)
            if (auto* c = ResolveObject(h)) out.push_back(c);
}

// Takes ownership of the coroutine and runs it at once up to its first wait. Only one that is
// still unfinished is stored; on an inactive object it is destroyed without running.
void World::StartRoutine(Component* owner, Routine routine) {
    Routine::HandleType h = routine.Release();
    if (!h) return;
    if (!owner->object_->activeInHierarchy_) {
        h.destroy();
        return;
    }
    h.resume();
    if (h.promise().error) {
        DN_ERROR("a routine of \"%s\" failed when it started", owner->object_->name_.c_str());
        h.destroy();
        return;
    }
    if (h.done()) {
        h.destroy();
        return;
    }
    // This count lets KillRoutinesOf return without scanning when the component has no routines.
    ++owner->routines_;
    routines_.push_back({h, owner->handle_, time_.frameCount});
}

void World::StopRoutines(Component* owner) {
    KillRoutinesOf(owner);
}

void World::KillRoutinesOf(Component* c) {
    if (c->routines_ == 0) return;
    for (auto& r : routines_) {
        if (r.handle && r.owner == c->handle_) {
            // A routine that ends its own object is still on the stack: RunRoutines destroys it on return.
            if (r.handle == running_)
                runningKilled_ = true;
            else
                r.handle.destroy();
            // The entry is only emptied, as RunRoutines may be walking the list; it drops empty
            // entries at its end.
            r.handle = {};
        }
    }
    c->routines_ = 0;
}

void World::RunRoutines() {
    // Routines started during this loop already ran to their first wait; they resume from the next frame.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because resuming may start another routine and make `routines_` reallocate.
        RoutineEntry r = routines_[i];
        if (!r.handle || r.startedFrame == time_.frameCount) continue;
        auto* owner = ResolveComponent(r.owner);
        if (!owner || !owner->object_->activeInHierarchy_) {
            r.handle.destroy();
            routines_[i].handle = {};
            if (owner) --owner->routines_;
            continue;
        }
        WaitState& w = r.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            // A routine that suspended without naming a wait resumes on the next frame, like
            // NextFrame.
            case WaitKind::None:
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameTime:
                // The small margin absorbs rounding: a wait until 1.5 is over at 1.4999995 instead
                // of costing one more frame.
                ready = time_.time + 1e-6 >= w.until;
                break;
            case WaitKind::RealTime:
                ready = time_.unscaledTime + 1e-6 >= w.until;
                break;
            case WaitKind::Until:
                ready = !w.predicate || w.predicate();
                break;
        }
        if (!ready) continue;
        // Tells KillRoutinesOf which coroutine is executing, since destroying a coroutine that
        // isn't suspended is undefined behaviour.
        running_ = r.handle;
        runningKilled_ = false;
        r.handle.resume();
        running_ = {};
        if (runningKilled_) {  // its own step deactivated or destroyed its object
            // KillRoutinesOf has already emptied the entry and reset the owner's count, so only
            // the coroutine itself is left to destroy.
            r.handle.destroy();
            continue;
        }
        if (r.handle.promise().error || r.handle.done()) {
            if (r.handle.promise().error)
                DN_ERROR("a routine of \"%s\" failed", owner->object_->name_.c_str());
            r.handle.destroy();
            routines_[i].handle = {};
            // The owner is resolved again because the step just run may have affected it.
            if (auto* o = ResolveComponent(r.owner)) --o->routines_;
        }
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
        routines_.end());
}

void World::RunStarts() {
    // Starting may queue more starts (objects instantiated in Start); they run in the same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        auto* c = ResolveComponent(startQueue_[i]);
        if (!c) continue;
        // Cleared even when Start is skipped below, so that the next enabling can queue the
        // component again.
        c->startQueued_ = false;
        if (c->started_ || c->destroyPending_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
    }
    startQueue_.clear();
}

void World::RunHook(HookList& list, uint8_t bit) {
    if (list.holes > 0 || list.sorted < list.items.size()) {
        // Close the holes in order, sort only the newcomers and merge them in: a frame that adds or
        // removes a few components costs a pass over the list, not a sort of it.
        std::vector<Component*>& items = list.items;
        size_t kept = 0, keptSorted = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i]) continue;
            // Counts the survivors of the sorted part. For A, hole, C, D with `sorted` 3, A, C and
            // D are kept and `keptSorted` is 2, so only D is sorted and merged.
            if (i < list.sorted) ++keptSorted;
            items[kept++] = items[i];
        }
        items.resize(kept);
        const auto before = [](Component* a, Component* b) {
            if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
            return a->creationOrder_ < b->creationOrder_;
        };
        const auto newcomers = items.begin() + std::ptrdiff_t(keptSorted);
        std::stable_sort(newcomers, items.end(), before);
        std::inplace_merge(items.begin(), newcomers, items.end(), before);
        // Merging moved entries, and Delist finds them by slot, so every slot is written anew.
        for (size_t i = 0; i < items.size(); ++i) SlotFor(items[i], bit) = int(i);
        list.sorted = items.size();
        list.holes = 0;
    }
    // Components enlisted during the walk wait for the next frame.
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        // Skips entries blanked during this walk and components still waiting for Start, so no
        // update hook runs before Start.
        if (!c || !c->started_) continue;
        switch (bit) {
            case kHookUpdate:
                Guard(c, "Update", [&] { c->Update(); });
                break;
            case kHookFixedUpdate:
                Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
                break;
            default:
                Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
                break;
        }
    }
}

// ---------------------------------------------------------------- destruction

void World::ProcessDestroyQueue() {
    // Destroying may queue more (OnDestroy destroying others); loop until settled.
    while (!destroyQueue_.empty()) {
        // The batch is taken out first, so hooks can queue more without disturbing this loop. A
        // handle whose object went with its parent earlier in the batch resolves to neither kind
        // and is passed over.
        std::vector<Handle> queue;
        queue.swap(destroyQueue_);
        for (Handle h : queue) {
            if (GameObject* o = ResolveObject(h))
                DestroyNow(o);
            else if (Component* c = ResolveComponent(h))
                DestroyComponentNow(c);
        }
    }
}

// Removes a whole tree immediately. With `callOnDestroy` false, OnDisable still runs but OnDestroy
// doesn't.
void World::DestroyNow(GameObject* object, bool callOnDestroy) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Handle> comps;
    for (GameObject* o : subtree) {
        // Marking descendants too makes any Destroy call on them from the hooks below a no-op.
        o->destroyPending_ = true;
        for (auto& c : o->components_) comps.push_back(c->handle_);
    }
    // Every OnDisable of the tree runs before any OnDestroy.
    for (Handle h : comps)
        if (auto* c = ResolveComponent(h)) {
            KillRoutinesOf(c);
            CallDisable(c);
        }
    for (Handle h : comps)
        if (auto* c = ResolveComponent(h); c && callOnDestroy && c->awoken_) {
            c->awoken_ = false;
            Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    if (GameObject* p = object->parent()) {
        auto& v = p->children_;
        v.erase(std::remove(v.begin(), v.end(), object->handle_), v.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), object->handle_), roots_.end());
    }
    object->parent_ = {};
    // Children are freed before parents, and systems hear of each object while it still exists.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        for (WorldSystem* s : systems_) s->OnObjectDestroyed(*this, **it);
        ReleaseObject(*it);
    }
}

GameObject* World::BuildTemplateChild(GameObject& root, int index) {
    std::vector<GameObject*> built;
    // Rejected here, since a negative index would turn into a huge one when converted to `size_t`.
    return index < 0 ? nullptr : loader_->BuildTemplateChild(root, size_t(index), built);
}

void World::GoLiveSubtree(GameObject* object) {
    std::vector<GameObject*> built;
    CollectSubtree(object, built);
    GoLive(built);
}

void World::Dissolve(GameObject* object) {
    ++treeChanges_;
    DestroyNow(object, false);
}

void World::DestroyComponentNow(Component* c) {
    KillRoutinesOf(c);
    CallDisable(c);
    if (c->awoken_) {
        c->awoken_ = false;
        Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    GameObject* o = c->object_;
    auto it =
        std::find_if(o->components_.begin(), o->components_.end(), [&](auto& u) { return u.get() == c; });
    if (it == o->components_.end()) return;
    // Holding the component here keeps it alive until it has left the hook lists, timers, type
    // list and slot table; it is deleted when this function returns.
    std::unique_ptr<Component> owned = std::move(*it);
    o->components_.erase(it);
    Delist(owned.get());
    timers_->CancelOwned(&owned->timerHead_, nullptr);
    RemoveFromTypeList(owned.get());
    FreeSlot(owned->handle_);
}

void World::RemoveFromTypeList(Component* c) {
    // Swap-remove: the list is unordered, and each member knows its place, so this is O(1).
    if (!c->typeList_ || c->typeSlot_ < 0) return;
    std::vector<Handle>& list = *c->typeList_;
    const size_t at = size_t(c->typeSlot_);
    const Handle last = list.back();
    // Removing slot 0 of a, b, c moves c to the front, giving c, b, and c's `typeSlot_` becomes 0.
    // Removing the last entry moves nothing.
    list[at] = last;
    list.pop_back();
    if (at < list.size())
        if (auto* moved = ResolveComponent(last)) moved->typeSlot_ = int(at);
    c->typeSlot_ = -1;
    c->typeList_ = nullptr;
}

// Frees an object without calling hooks. Its components must leave every list first, because those
// lists hold raw pointers and the components die with the object.
void World::ReleaseObject(GameObject* object) {
    for (auto& c : object->components_) {
        Delist(c.get());
        timers_->CancelOwned(&c->timerHead_, nullptr);
        RemoveFromTypeList(c.get());
        FreeSlot(c->handle_);
    }
    if (object->parent_.IsNull())
        roots_.erase(std::remove(roots_.begin(), roots_.end(), object->handle_), roots_.end());
    FreeSlot(object->handle_);  // frees the object itself
}

// ---------------------------------------------------------------- scenes

int World::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildScenes_.size(); ++i)
        if (buildScenes_[i] == name) return int(i);
    return -1;
}

// Only notes the request, and a later call replaces an earlier one. The change happens at the
// start of the next Frame, so the calling hook finishes in the old scene.
void World::LoadScene(const std::string& name) {
    pendingScene_ = name;
}

void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildScenes_.size())) {
        DN_ERROR("no scene has build index %d (the build lists %zu scenes)", buildIndex, buildScenes_.size());
        return;
    }
    pendingScene_ = buildScenes_[buildIndex];
}

// Destroys every root not marked to survive, then tells the systems. The copy is needed because
// DestroyNow edits `roots_`.
void World::UnloadScene() {
    std::vector<Handle> roots = roots_;
    for (Handle h : roots) {
        auto* o = ResolveObject(h);
        if (o && !o->dontDestroyOnLoad_) DestroyNow(o);
    }
    for (WorldSystem* s : systems_) s->OnSceneUnloaded(*this);
}

// Builds the new scene before touching the old one, so a failed load returns false with the
// current scene still running.
bool World::LoadSceneNow(const std::string& name) {
    std::vector<GameObject*> built;
    std::string error;
    const int nextScene = sceneId_ + 1;
    if (!loader_->BuildScene(name, nextScene, built, error)) {
        lastError_ = error;
        DN_ERROR("%s", error.c_str());
        return false;
    }
    UnloadScene();
    sceneId_ = nextScene;
    activeScene_ = name;
    activeBuildIndex_ = BuildIndexOf(name);
    // CreateObject kept these roots out of the list while loading. Adding them after UnloadScene
    // is what spares them from it.
    for (GameObject* o : built)
        if (o->parent_.IsNull()) roots_.push_back(o->handle_);
    GoLive(built);
    RunStarts();
    return true;
}

void World::ApplyPendingScene() {
    if (!pendingScene_) return;
    std::string name = std::move(*pendingScene_);
    // Emptied before loading, so a LoadScene call made from an Awake or Start of the new scene is
    // kept for the next frame.
    pendingScene_.reset();
    // The first failure is kept; later ones don't overwrite it.
    if (!LoadSceneNow(name) && fatalError_.empty()) fatalError_ = lastError_;
}

// ---------------------------------------------------------------- systems

void World::AddSystem(WorldSystem* system) {
    // A system added twice is still called once per phase, and systems run in the order they were
    // added.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::RemoveSystem(WorldSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------- frame

void World::Frame(float realDelta) {
    current_ = this;
    ApplyPendingScene();

    // With a time scale of 0 game time stands still, yet updates still run and unscaled time goes
    // on.
    const float scaled = realDelta * time_.timeScale;
    time_.unscaledDeltaTime = realDelta;
    time_.unscaledTime += realDelta;
    time_.deltaTime = scaled;
    time_.time += scaled;

    // Fixed steps first; catch-up is capped so a long frame cannot spiral.
    physicsAccumulator_ += std::min(scaled, time_.maximumDeltaTime);
    // Time left over carries to the next frame: with a step of 0.02, a frame of 0.05 runs two
    // steps and keeps 0.01. The scale is checked each turn, so a step that pauses the game ends
    // the loop.
    while (physicsAccumulator_ + 1e-9 >= time_.fixedDeltaTime && time_.timeScale > 0.f) {
        physicsAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        // During a fixed step `deltaTime` reads as the step length; the frame's own value returns
        // afterwards.
        time_.deltaTime = time_.fixedDeltaTime;
        RunHook(fixed_, kHookFixedUpdate);
        for (WorldSystem* s : systems_) s->FixedStep(*this);
        time_.inFixedStep = false;
        time_.deltaTime = scaled;
    }

    // Before the updates, so a component enabled since the last frame gets both Start and its
    // first Update now.
    RunStarts();
    RunHook(update_, kHookUpdate);
    timers_->Run(time_.time, time_.frameCount);
    RunRoutines();
    for (WorldSystem* s : systems_) s->Update(*this);
    RunHook(late_, kHookLateUpdate);
    for (WorldSystem* s : systems_) s->LateUpdate(*this);
    // Objects made during this frame get Start before it ends; their first Update is the next frame.
    RunStarts();
    // Last, so whatever was queued for destruction this frame could still be resolved by every
    // phase above.
    ProcessDestroyQueue();
    ++time_.frameCount;
}

}  // namespace dn
