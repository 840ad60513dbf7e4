/*
 * Stores calls in the order added and runs them in that order. A call with an owner keeps the
 * owner's handle instead of a pointer, and the handle is looked up again when the call is due.
 */
#include "platform/Action.h"

#include "platform/Component.h"
#include "platform/Ref.h"

namespace dn {

void Action::AddListener(std::function<void()> fn, Component* owner) {
    Call c;
    c.plain = std::move(fn);
    if (owner) {
        c.target = owner->handle();
        c.hasTarget = true;
    }
    calls_.push_back(std::move(c));
}

// Unlike the owner above, the target is used at once and must not be null.
void Action::AddBound(Component* target, std::function<void(Component*)> fn, std::string label) {
    Call c;
    c.target = target->handle();
    c.hasTarget = true;
    c.bound = std::move(fn);
    c.label = std::move(label);
    calls_.push_back(std::move(c));
}

int Action::Invoke() const {
    // A call may change the list (a press that rebinds), so walk a copy.
    std::vector<Call> calls = calls_;
    int made = 0;
    for (const Call& c : calls) {
        // Looked up inside the loop, because an earlier call in this pass may have destroyed the
        // target.
        Component* target = c.hasTarget ? Ref<Component>(c.target).Get() : nullptr;
        if (c.hasTarget && !target) continue;
        if (c.bound)
            c.bound(target);
        else if (c.plain)
            c.plain();
        ++made;
    }
    return made;
}

std::vector<std::string> Action::Labels() const {
    std::vector<std::string> out;
    for (const Call& c : calls_)
        if (!c.label.empty()) out.push_back(c.label);
    return out;
}

}  // namespace dn
