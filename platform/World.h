#pragma once
// The engine: owns every scene object, runs the frame (fixed steps, Update, timers, routines,
// LateUpdate, end-of-frame destruction), loads scenes and templates from content, and keeps the clock.
// One World is current at a time (tests make a fresh one); it is the single timing authority.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/EngineTime.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/WorldSystem.h"

namespace dn {

// The World's services live in headers of their own; only their users include them.
class ContentLoader;
class KeyValueStore;
class Random;
class TimerQueue;
class World;

struct WorldOptions {
    std::string contentDir;  // root of scenes/, templates/, sounds/, config/
    std::string dataDir;     // persistent data folder (save file, key/value store)
    uint64_t seed = 1;
    bool openStore =
        true;  // open <dataDir>/prefs.sqlite (prefs.kv without SQLite); tests may keep it in memory
};

class World {
  public:
    explicit World(WorldOptions options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current_; }

    // --- objects ---
    // A new empty object, live at once (or, with `loading`, built for the content loader and not yet live).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr, bool loading = false);
    // Destroys at the end of the frame, or `delay` seconds of game time later.
    void Destroy(GameObject* object, float delay = 0.f);
    void Destroy(Component* component);
    // Grows whenever an object is marked for destruction or given a new parent: a finding that no ancestor
    // of an object is on its way out holds for as long as this stays the same.
    uint64_t treeChanges() const { return treeChanges_; }
    // Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject* object);
    // The object or component a handle names, or nullptr when it is gone, was made by another World, or
    // names the other kind. Inline below: every checked reference comes through here.
    GameObject* ResolveObject(Handle h) const;
    Component* ResolveComponent(Handle h) const;

    // Instantiates a template from content/templates/<name>.json. Logs and returns nullptr when the
    // template is missing or malformed; nothing of a failed template stays in the scene.
    GameObject* Instantiate(const std::string& templateName, const glm::vec3& position,
                            const glm::quat& rotation, GameObject* parent = nullptr);
    GameObject* Instantiate(const TemplateRef& ref, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr) {
        return Instantiate(ref.name, position, rotation, parent);
    }
    bool TemplateExists(const std::string& name) const;

    // The earliest-created active component of exactly type T (never inactive objects or templates).
    template <class T>
    T* FindObjectOfType() const {
        return static_cast<T*>(FindFirstActive(typeid(T)));
    }
    Component* FindFirstActive(std::type_index type) const;
    // Every live component of type T, in creation order (active or not).
    template <class T>
    std::vector<T*> FindAllOfType() const;
    // Calls fn(T&) for every live component of type T, in no particular order; allocates nothing.
    // Walking tens of thousands of components is bound by fetching each one and its object from memory,
    // so both are asked for a few components ahead of the one being called.
    template <class T, class F>
    void ForEachOfType(F&& fn) const {
        auto it = byType_.find(typeid(T));
        if (it == byType_.end()) return;
        const std::vector<Handle>& handles = it->second;
        constexpr std::size_t kComponentsAhead = 16, kObjectsAhead = 8;
        const std::size_t count = handles.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kComponentsAhead < count) {
                const char* ahead =
                    reinterpret_cast<const char*>(ResolveComponent(handles[i + kComponentsAhead]));
                for (std::size_t line = 0; line < sizeof(T); line += 64) __builtin_prefetch(ahead + line);
            }
            if (i + kObjectsAhead < count) {
                if (auto* ahead = ResolveComponent(handles[i + kObjectsAhead])) ahead->PrefetchObject();
            }
            if (auto* c = ResolveComponent(handles[i])) fn(*static_cast<T*>(c));
        }
    }
    GameObject* FindObjectByName(std::string_view name) const;  // active objects only
    const std::vector<Handle>& roots() const { return roots_; }

    // --- scenes ---
    // Both take effect at the start of the next frame and replace the open scene.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Loads a scene at once (used at start-up and by tests). False, with the message in lastError(),
    // when the scene file is missing or malformed; the old scene is then kept.
    bool LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneBuildIndex() const { return activeBuildIndex_; }
    int BuildIndexOf(const std::string& name) const;
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }

    // --- frame ---
    // Runs one frame of `realDelta` seconds (scaled by the time scale for game time).
    void Frame(float realDelta);
    const EngineTime& time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale < 0.f ? 0.f : scale; }
    void SetTargetFrameRate(int fps) { time_.targetFrameRate = fps; }

    // --- services every component may use (TimerQueue.h, KeyValueStore.h, Random.h) ---
    TimerQueue& timers() { return *timers_; }
    KeyValueStore& prefs() { return *prefs_; }
    Random& random() { return *random_; }
    const WorldOptions& options() const { return options_; }
    const std::string& contentDir() const { return options_.contentDir; }
    const std::string& dataDir() const { return options_.dataDir; }
    ContentLoader& loader() { return *loader_; }  // for checking content without building it

    void AddSystem(WorldSystem* system);  // not owned; must outlive its registration
    void RemoveSystem(WorldSystem* system);
    template <class T>
    T* GetSystem() const {
        for (WorldSystem* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Objects whose transforms changed since the last call, for systems that mirror poses. Each watcher has
    // its own objects and queue, so neither takes the other's moves.
    enum MoveWatcher { kPhysicsMoves = 0, kRenderMoves = 1, kMoveWatcherCount };
    void TrackMoves(GameObject* object, bool track, MoveWatcher watcher = kPhysicsMoves);
    void TakeMovedObjects(std::vector<Handle>& out, MoveWatcher watcher = kPhysicsMoves);

    // The first fatal content error (a scene that could not load); the app stops on it.
    const std::string& fatalError() const { return fatalError_; }
    const std::string& lastError() const { return lastError_; }

    // Runs a hook, turning an escaping exception into a logged error naming the component.
    template <class F>
    void Guard(Component* c, const char* hook, F&& f);

  private:
    friend class GameObject;
    friend detail::ResolvedHandle detail::ResolveHandle(Handle h);
    // The slot's pointer and kind; nullptr when the slot no longer holds that generation.
    void* ResolveSlot(Handle h, bool& isObject) const;
    friend class Component;
    friend class Transform;
    friend class ContentLoader;
    friend class ChildRows;

    // Used by ChildRows only: a child built again from its root's template, not yet live (nullptr after a
    // logged error), and the step that makes it live.
    GameObject* BuildTemplateChild(GameObject& root, int index);
    void GoLiveSubtree(GameObject* object);
    // Takes an object that has not started out of the scene at once: OnDisable runs, OnDestroy does not
    // (it goes on as data), and its slot is freed.
    void Dissolve(GameObject* object);

    // Used by GameObject, Component, Transform and ContentLoader only.
    void OnComponentAdded(Component* c, bool liveObject);
    void SetActiveInternal(GameObject* object, bool active);
    void SetEnabledInternal(Component* c, bool enabled);
    void SetParentInternal(GameObject* child, GameObject* parent, bool worldPositionStays);
    void QueueMoved(GameObject* object);
    Handle AllocateSlot(std::unique_ptr<GameObject> object, Component* component);  // one of the two
    void StartRoutine(Component* owner, Routine routine);
    void StopRoutines(Component* owner);
    // Activates freshly built objects: Awake/OnEnable in execution order, then queues Start.
    void GoLive(const std::vector<GameObject*>& built);
    void DiscardBuilt(const std::vector<GameObject*>& built);
    void AdoptRoot(GameObject* root) { roots_.push_back(root->handle()); }
    uint64_t NextCreationOrder() { return ++creationCounter_; }
    int currentSceneId() const { return sceneId_; }

    // A slot owns its object; a component is owned by its object, so its slot only points at it. A slot
    // holds one or the other, never both.
    struct Slot {
        std::unique_ptr<GameObject> object;
        Component* component = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = UINT32_MAX;
    };
    struct RoutineEntry {
        Routine::HandleType handle;
        Handle owner;
        uint64_t startedFrame;
    };
    // Components in hook order; those enlisted since the last walk wait at the end, unsorted, and those
    // delisted leave a null until the next walk.
    struct HookList {
        std::vector<Component*> items;
        size_t sorted = 0;  // items[0, sorted) are in hook order
        int holes = 0;
    };

    // The order of Awake and OnEnable, at first activation and at every reactivation alike: execution order,
    // then creation order (which for loaded objects is their order in the scene file).
    static bool LifecycleBefore(const Component* a, const Component* b);
    static void SortByCreation(std::vector<Component*>& components);
    static void ReportHookFailure(Component* c, const char* hook, const std::exception& e);
    void FreeSlot(Handle h);
    void ApplyPendingScene();
    void UnloadScene();
    void RunStarts();
    void RunHook(HookList& list, uint8_t bit);
    void RunRoutines();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject* object, bool callOnDestroy = true);  // false: OnDisable only (Dissolve)
    void DestroyComponentNow(Component* c);
    void CollectSubtree(GameObject* object, std::vector<GameObject*>& out) const;
    void Enlist(Component* c);
    void Delist(Component* c);
    void CallAwakeEnable(Component* c);
    void CallDisable(Component* c);
    void KillRoutinesOf(Component* c);
    void ReleaseObject(GameObject* object);
    void RemoveFromTypeList(Component* c);
    HookList& ListFor(uint8_t bit);
    int& SlotFor(Component* c, uint8_t bit);

    static World* current_;

    WorldOptions options_;
    EngineTime time_;
    double physicsAccumulator_ = 0.0;
    std::vector<Slot> slots_;
    uint32_t slotCount_ = 0;  // slots_.size(), kept beside it so a handle check needs no division
    uint32_t freeHead_ = UINT32_MAX;
    std::vector<Handle> roots_;
    std::unordered_map<std::type_index, std::vector<Handle>> byType_;
    HookList update_, fixed_, late_;
    std::vector<Handle> startQueue_;
    std::vector<Handle> destroyQueue_;
    std::vector<RoutineEntry> routines_;
    Routine::HandleType running_;  // the routine being resumed now
    bool runningKilled_ = false;
    std::vector<Handle> moved_[kMoveWatcherCount];
    std::vector<WorldSystem*> systems_;
    std::unique_ptr<TimerQueue> timers_;
    std::unique_ptr<KeyValueStore> prefs_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<ContentLoader> loader_;
    std::vector<std::string> buildScenes_;
    std::string activeScene_;
    int activeBuildIndex_ = -1;
    std::optional<std::string> pendingScene_;
    int sceneId_ = 0;
    uint64_t creationCounter_ = 0;
    uint64_t treeChanges_ = 0;
    std::string fatalError_;
    std::string lastError_;
    std::vector<GameObject*> scratch_;
};

inline void* World::ResolveSlot(Handle h, bool& isObject) const {
    // Slot 0 holds nothing, so a null handle resolves to nothing without a test of its own.
    if (h.index >= slotCount_) return nullptr;
    const Slot& s = slots_[h.index];
    if (s.generation != h.generation) return nullptr;
    isObject = s.object != nullptr;
    return isObject ? static_cast<void*>(s.object.get()) : static_cast<void*>(s.component);
}

inline GameObject* World::ResolveObject(Handle h) const {
    bool isObject = false;
    void* p = ResolveSlot(h, isObject);
    return isObject ? static_cast<GameObject*>(p) : nullptr;
}

inline Component* World::ResolveComponent(Handle h) const {
    // An object's slot holds no component, so the component pointer alone answers.
    if (h.index >= slotCount_) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.component : nullptr;
}

template <class T>
std::vector<T*> World::FindAllOfType() const {
    std::vector<Component*> found;
    auto it = byType_.find(typeid(T));
    if (it == byType_.end()) return {};
    for (Handle h : it->second)
        if (Component* c = ResolveComponent(h)) found.push_back(c);
    SortByCreation(found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

template <class F>
void World::Guard(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportHookFailure(c, hook, e);
    }
}

}  // namespace dn
