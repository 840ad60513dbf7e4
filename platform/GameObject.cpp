/*
 * Implements the parts of a scene object that need the World. Parent and children are stored as
 * handles and resolved through the World at each use, while activation, re-parenting and the start
 * of a component's lifecycle are passed on to it.
 */
#include "platform/GameObject.h"

#include "platform/Component.h"
#include "platform/World.h"

namespace dn {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

// Defined here because destroying the component list needs the complete Component type, which the
// header only forward-declares.
GameObject::~GameObject() = default;

const std::string& GameObject::templateName() const {
    static const std::string none;
    return template_ ? *template_ : none;
}

void GameObject::SetActive(bool active) {
    world_.SetActiveInternal(this, active);
}

GameObject* GameObject::parent() const {
    return world_.ResolveObject(parent_);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return world_.ResolveObject(children_[index]);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == this || parent == this->parent()) return;
    for (GameObject* p = parent; p; p = p->parent())
        if (p == this) return;  // would make a cycle
    world_.SetParentInternal(this, parent, worldPositionStays);
}

// "A/B" takes the first child named A, then looks for B under that one only; a later sibling also
// named A is not tried. An empty path gives this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty() && node) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (Handle h : node->children_) {
            auto* c = world_.ResolveObject(h);
            if (c && c->name_ == part) {
                next = c;
                break;
            }
        }
        node = next;
    }
    return const_cast<GameObject*>(node);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, std::type_index type) {
    Component* c = component.get();
    // Owner and type are set before the World hears of the component. While the object is still
    // loading, the flag passed is false.
    c->object_ = this;
    c->type_ = type;
    components_.push_back(std::move(component));
    world_.OnComponentAdded(c, !loading_);
    return c;
}

}  // namespace dn
