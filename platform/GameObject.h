#pragma once
// A scene object: name, tag, activation, ordered children, a transform and components.
// Objects are owned by the World and reached through handles (see Ref.h); never keep a raw pointer.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/Handle.h"
#include "platform/Transform.h"

namespace dn {

class Component;
class World;

class GameObject {
  public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return world_; }
    Handle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Asks the memory system for the fields a walk over many objects reads: the active flag and the world
    // matrix. Changes nothing.
    void Prefetch() const {
        __builtin_prefetch(&activeInHierarchy_);
        transform_.Prefetch();
    }
    // Runs the enable/disable hooks of every component whose effective state changes.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const;
    int childCount() const { return int(children_.size()); }
    GameObject* GetChild(int index) const;  // nullptr when out of range
    const std::vector<Handle>& children() const { return children_; }
    // Re-parents; with worldPositionStays the world pose is kept. nullptr makes it a root.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // Finds a descendant by a "A/B/C" path of names.
    GameObject* Find(std::string_view path) const;

    // Adds a component of type T; its lifecycle starts at once when the object is active.
    template <class T>
    T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component, std::type_index type);

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;  // self first, then descendants depth-first; active ones only
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // True once Destroy has been asked for (the object lives until the end of the frame).
    bool destroyPending() const { return destroyPending_; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    int sceneId() const { return sceneId_; }
    uint64_t creationOrder() const { return creationOrder_; }
    // The template this object is the root of, as content named it; empty when it is no template's root.
    const std::string& templateName() const;

  private:
    friend class World;
    friend class Transform;
    friend class ContentLoader;

    World& world_;
    Handle handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool dontDestroyOnLoad_ = false;
    bool loading_ = false;    // built by the content loader and not yet live
    uint8_t trackMoves_ = 0;  // one bit per move watcher that the world queues it for when it moves
    uint8_t moveQueued_ = 0;  // the watchers whose queues hold it
    int sceneId_ = 0;
    uint64_t creationOrder_ = 0;
    const std::string* template_ = nullptr;  // the loader's copy of the name, which lives as long as it does
    Handle parent_;
    std::vector<Handle> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

}  // namespace dn
