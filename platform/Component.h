#pragma once
// Base of every behaviour attached to a scene object. The World calls the hooks in this order:
// Awake (once, when the object first becomes active), OnEnable, Start (once, before the first Update),
// FixedUpdate / Update / LateUpdate while enabled and active, OnDisable, OnDestroy.
// Only hooks a class overrides cost anything per frame.
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/EngineTime.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace dn {

class Collider;
class KeyValueStore;
class Random;
struct TemplateRef;

// Identifies a named timer; reads as finished once it fired (one-shot) or was cancelled.
struct TimerId {
    uint32_t index = 0;
    uint32_t generation = 0;
};

class Component;

// A member of a component that holds on to something only while the component is enabled, such as an
// event handler. The World attaches every link of a component just after its OnEnable and detaches them
// just after its OnDisable (so also before it is destroyed), in the order the members were declared.
class EnabledLink {
  public:
    using Step = void (*)(EnabledLink&);
    EnabledLink(Component* owner, Step attach, Step detach);
    EnabledLink(const EnabledLink&) = delete;
    EnabledLink& operator=(const EnabledLink&) = delete;
    bool attached() const { return attached_; }

  private:
    friend class Component;
    EnabledLink* next_ = nullptr;
    Step attach_;
    Step detach_;
    bool attached_ = false;
};

enum HookBits : uint8_t {
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
};

class Component {
  public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    Handle handle() const { return handle_; }

    bool enabled() const { return enabled_; }
    // Calls OnEnable/OnDisable when the effective state changes.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    // A component whose per-frame hooks have nothing to do for now can rest: its Update, FixedUpdate and
    // LateUpdate stop being called until Wake(), and it costs the frame nothing meanwhile. Enabling,
    // timers, routines and triggers are untouched. Waking during a frame's hooks counts from the next one.
    void Rest();
    void Wake();
    void PrefetchObject() const { object_->Prefetch(); }  // see GameObject::Prefetch

    // Lifecycle hooks (public so the engine can tell which ones a class overrides).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Trigger contacts; delivered to every component of both objects, enabled or not.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerStay(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}

    // Named timers on game time. `name` must outlive the timer (use a string literal).
    // They keep running while the component is disabled and end when it is destroyed.
    TimerId Invoke(const char* name, std::function<void()> fn, float delay);
    TimerId InvokeRepeating(const char* name, std::function<void()> fn, float firstDelay, float period);
    // Invoke as it would have been had it been called at game time `scheduledAt` in frame `scheduledFrame`:
    // it falls due then, in the same frame. For a component that takes over a timer kept elsewhere meanwhile
    // (ChildRows); one that would have fired already fires in the next frame.
    TimerId InvokeAsOf(const char* name, std::function<void()> fn, float delay, double scheduledAt,
                       uint64_t scheduledFrame);
    void CancelInvoke(const char* name);
    void CancelInvoke();
    bool IsInvoking(const char* name) const;

    // Starts a routine: it runs at once up to its first wait.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    int executionOrder() const { return executionOrder_; }
    const std::type_index& type() const { return type_; }

    // The World's services most components need, so a component's file includes no World.h for them; each
    // does what the World's function of the same name does.
    const EngineTime& time() const;
    KeyValueStore& prefs() const;  // KeyValueStore.h
    Random& random() const;        // Random.h
    void Destroy(GameObject* object, float delay = 0.f) const;
    void Destroy(Component* component) const;
    GameObject* Instantiate(const std::string& templateName, const glm::vec3& position,
                            const glm::quat& rotation, GameObject* parent = nullptr) const;
    GameObject* Instantiate(const TemplateRef& ref, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr) const;
    template <class T>
    T* FindObjectOfType() const {
        return static_cast<T*>(FindFirstActive(typeid(T)));
    }
    Component* FindFirstActive(std::type_index type) const;

  private:
    friend class World;
    friend class GameObject;
    friend class ContentLoader;
    friend class ComponentRegistry;
    friend class EnabledLink;
    friend class ChildRows;  // looks for timers, routines and Start before it turns an object into data

    void AttachLinks();
    void DetachLinks();

    GameObject* object_ = nullptr;
    EnabledLink* links_ = nullptr;  // its EnabledLink members, in declaration order
    Handle handle_;
    std::type_index type_ = typeid(Component);
    uint64_t creationOrder_ = 0;
    int executionOrder_ = 0;
    uint8_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
    bool resting_ = false;
    int routines_ = 0;
    int updateSlot_ = -1;
    int fixedSlot_ = -1;
    int lateSlot_ = -1;
    uint32_t timerHead_ = UINT32_MAX;          // first of its timers in the World's timer queue
    int typeSlot_ = -1;                        // place in the World's list of this type
    std::vector<Handle>* typeList_ = nullptr;  // that list (a map node, so it never moves)
};

// Which hooks T overrides, worked out at compile time from the member pointers' class.
template <class T>
constexpr uint8_t HookMaskOf() {
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
    return mask;
}

// A class sets its place in every lifecycle call with `static constexpr int kExecutionOrder = -10;`.
template <class T>
constexpr int ExecutionOrderOf() {
    if constexpr (requires { T::kExecutionOrder; })
        return T::kExecutionOrder;
    else
        return 0;
}

// GameObject's template members live here, where the whole Component is known.

template <class T>
T* GameObject::AddComponent() {
    auto c = std::make_unique<T>();
    c->hooks_ = HookMaskOf<T>();
    c->executionOrder_ = ExecutionOrderOf<T>();
    return static_cast<T*>(AddComponent(std::move(c), typeid(T)));
}

namespace detail {
// Whether a component is exactly of type T. The game is one executable, where each type has one type_info
// and so one name string: comparing the names' addresses is the whole test, and a mismatch costs no string
// comparison (std::type_info's own == falls back to strcmp for it).
template <class T>
bool IsExactly(const std::type_index& type) {
    return type.name() == typeid(T).name();
}
}  // namespace detail

// Nothing derives from a final class, so for one the exact type is the whole test: no dynamic_cast.
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if constexpr (std::is_final_v<T>) {
            if (detail::IsExactly<T>(c->type())) return static_cast<T*>(c.get());
        } else if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (!activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < childCount(); ++i)
        if (GameObject* child = GetChild(i))
            if (T* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if constexpr (std::is_final_v<T>) {
            if (detail::IsExactly<T>(c->type())) out.push_back(static_cast<T*>(c.get()));
        } else if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
        }
    }
}

}  // namespace dn
