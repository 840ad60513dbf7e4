#pragma once
// Base of the components a scene holds exactly one of (the run controller, the camera manager, ...):
//   class GameManager : public dn::InstanceManager<GameManager> { ... };
//   GameManager* manager = GameManager::Instance();
// Instance() returns the cached component while it exists; on first use and after it was destroyed it
// searches the current World for the earliest-created active T. It never creates one and returns nullptr
// when there is none. Each T has its own cache.
#include <typeinfo>

#include <typeindex>

#include "platform/Component.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"

namespace dn {

namespace detail {
// The earliest-created active component of exactly `type` in the current World; nullptr without a World.
Component* FindFirstActiveInCurrentWorld(std::type_index type);
}  // namespace detail

template <class T>
class InstanceManager : public Component {
  public:
    static T* Instance() {
        // The cache outlives scenes and Worlds, so it goes back to empty with the rest of the process state.
        static const bool registered = ProcessState::Register(typeid(T).name(), &ResetInstance);
        (void)registered;
        if (T* cached = instance.Get()) return cached;
        T* found = static_cast<T*>(detail::FindFirstActiveInCurrentWorld(typeid(T)));
        instance = dn::Ref<T>(found);
        return found;
    }
    // Forgets the cached component, so the next Instance() searches.
    static void ResetInstance() { instance.Reset(); }

  private:
    static inline dn::Ref<T> instance;
};

}  // namespace dn
