#pragma once
// Generation-checked reference to a scene object or component. It reads as empty once the object
// (or component) has been destroyed, so nothing dangles.
#include <cassert>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/Handle.h"

namespace dn {

class GameObject;
class Component;

namespace detail {
// What a handle names in the current World, in one call.
struct ResolvedHandle {
    void* ptr = nullptr;                    // nullptr: gone, made by another World, or no World
    const std::type_index* type = nullptr;  // a component's exact type; nullptr for an object
};
ResolvedHandle ResolveHandle(Handle h);
// A Ref met a handle of another kind: stops a debug build; a release build reads it as empty.
void WrongKind();
}  // namespace detail

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p) : handle_(p ? p->handle() : Handle{}) {}  // NOLINT: implicit by design
    explicit Ref(Handle h) : handle_(h) {}

    // The object or component, or nullptr once it is gone, when it belongs to another World than the
    // current one, or when the handle names something that is not a T.
    T* Get() const {
        const detail::ResolvedHandle r = detail::ResolveHandle(handle_);
        if (!r.ptr) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            if (!r.type) return static_cast<GameObject*>(r.ptr);
        } else if (r.type) {
            auto* c = static_cast<Component*>(r.ptr);
            if constexpr (std::is_same_v<T, Component>) return c;
            // The exact type is the common case and costs one comparison; a base class needs the cast.
            if (*r.type == typeid(T)) return static_cast<T*>(c);
            if constexpr (!std::is_final_v<T>)
                if (T* t = dynamic_cast<T*>(c)) return t;
        }
        detail::WrongKind();
        return nullptr;
    }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferenced a Ref to a destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    Handle handle() const { return handle_; }
    void Reset() { handle_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

  private:
    Handle handle_;
};

using ObjectRef = Ref<GameObject>;

// A template named in content, instantiated by name from content/templates.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

}  // namespace dn
