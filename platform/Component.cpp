/*
 * Passes a component's requests on to the World its object lives in: timers to the World's timer
 * queue, routines, destruction and instantiation to the World itself. Those calls reach the World
 * through `object_`, so none may be made before the component is attached to an object, for
 * instance in its constructor. The state kept here is the resting flag and the chain of enabled
 * links. The chain is filled while the component's members are constructed and walked later by
 * AttachLinks and DetachLinks.
 */
#include "platform/Component.h"

#include "platform/TimerQueue.h"
#include "platform/World.h"

namespace dn {

void Component::SetEnabled(bool enabled) {
    world().SetEnabledInternal(this, enabled);
}

void Component::Rest() {
    // A repeated call ends here, so the World is asked to delist once per rest.
    if (resting_) return;
    resting_ = true;
    world().Delist(this);
}

void Component::Wake() {
    if (!resting_) return;
    resting_ = false;
    // Between OnDisable and the next OnEnable, or once destruction is pending, waking clears the
    // flag but enlists nothing.
    if (enableCalled_ && !destroyPending_) world().Enlist(this);
}

TimerId Component::Invoke(const char* name, std::function<void()> fn, float delay) {
    World& w = world();
    // The 0.0 is the period: this timer fires once, where InvokeRepeating passes a period of its
    // own.
    return w.timers().Schedule(&timerHead_, name, std::move(fn), w.time().time, delay, 0.0,
                               w.time().frameCount);
}

TimerId Component::InvokeAsOf(const char* name, std::function<void()> fn, float delay, double scheduledAt,
                              uint64_t scheduledFrame) {
    return world().timers().Schedule(&timerHead_, name, std::move(fn), scheduledAt, delay, 0.0,
                                     scheduledFrame);
}

TimerId Component::InvokeRepeating(const char* name, std::function<void()> fn, float firstDelay,
                                   float period) {
    World& w = world();
    return w.timers().Schedule(&timerHead_, name, std::move(fn), w.time().time, firstDelay, period,
                               w.time().frameCount);
}

void Component::CancelInvoke(const char* name) {
    world().timers().CancelOwned(&timerHead_, name);
}

void Component::CancelInvoke() {
    world().timers().CancelOwned(&timerHead_, nullptr);
}

bool Component::IsInvoking(const char* name) const {
    return world().timers().IsScheduled(&timerHead_, name);
}

void Component::StartCoroutine(Routine routine) {
    world().StartRoutine(this, std::move(routine));
}

void Component::StopAllCoroutines() {
    world().StopRoutines(this);
}

EnabledLink::EnabledLink(Component* owner, Step attach, Step detach) : attach_(attach), detach_(detach) {
    // Appending at the tail keeps declaration order, since members are constructed in that order.
    // `links_` is already null by then, because the Component base is constructed before the
    // members of a derived class.
    EnabledLink** tail = &owner->links_;
    while (*tail) tail = &(*tail)->next_;
    *tail = this;
}

void Component::AttachLinks() {
    for (EnabledLink* link = links_; link; link = link->next_) {
        if (link->attached_) continue;
        // Set before the step runs, so a step that leads back here does not attach the link twice.
        link->attached_ = true;
        link->attach_(*link);
    }
}

void Component::DetachLinks() {
    for (EnabledLink* link = links_; link; link = link->next_) {
        if (!link->attached_) continue;
        link->attached_ = false;
        link->detach_(*link);
    }
}

const EngineTime& Component::time() const {
    return world().time();
}

KeyValueStore& Component::prefs() const {
    return world().prefs();
}

Random& Component::random() const {
    return world().random();
}

void Component::Destroy(GameObject* object, float delay) const {
    world().Destroy(object, delay);
}

void Component::Destroy(Component* component) const {
    world().Destroy(component);
}

GameObject* Component::Instantiate(const std::string& templateName, const glm::vec3& position,
                                   const glm::quat& rotation, GameObject* parent) const {
    return world().Instantiate(templateName, position, rotation, parent);
}

GameObject* Component::Instantiate(const TemplateRef& ref, const glm::vec3& position,
                                   const glm::quat& rotation, GameObject* parent) const {
    return world().Instantiate(ref, position, rotation, parent);
}

Component* Component::FindFirstActive(std::type_index type) const {
    return world().FindFirstActive(type);
}

}  // namespace dn
