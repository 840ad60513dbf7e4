#pragma once
// A list of calls bound to a control (a button press): bound by method name in content, or added in code.
// Calls on components that have been destroyed are skipped.
#include <functional>
#include <string>
#include <vector>

#include "platform/Handle.h"

namespace dn {

class Component;

class Action {
  public:
    // `target` may be null for a free function; the call is then always made.
    void AddListener(std::function<void()> fn, Component* owner = nullptr);
    void AddBound(Component* target, std::function<void(Component*)> fn, std::string label);
    void RemoveAllListeners() { calls_.clear(); }
    // Calls every listener in the order added. Returns the number of calls made.
    int Invoke() const;
    bool empty() const { return calls_.empty(); }
    // "Type.Method" of each bound call, for traces and tests.
    std::vector<std::string> Labels() const;

  private:
    struct Call {
        Handle target;
        bool hasTarget = false;
        std::function<void(Component*)> bound;
        std::function<void()> plain;
        std::string label;
    };
    std::vector<Call> calls_;
};

}  // namespace dn
