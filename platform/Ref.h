#pragma once
// Generation-checked reference to a scene object or component. It reads as empty once the object
// (or component) has been destroyed, so nothing dangles.
#include <cassert>
#include <string>
#include <type_traits>

#include "platform/Handle.h"

namespace dn {

class GameObject;
class Component;

namespace detail {
void* ResolveHandle(Handle h);  // nullptr when the slot no longer holds that generation
}

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p) : handle_(p ? p->handle() : Handle{}) {}  // NOLINT: implicit by design
    explicit Ref(Handle h) : handle_(h) {}

    T* Get() const {
        void* p = detail::ResolveHandle(handle_);
        if constexpr (std::is_same_v<T, GameObject>)
            return static_cast<GameObject*>(p);
        else
            return static_cast<T*>(static_cast<Component*>(p));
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
