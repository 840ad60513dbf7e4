#pragma once
// The game's publish/subscribe bus. Components add handlers for GameEvent values when enabled and remove
// equal handlers when disabled; a broadcast calls the handlers of its kind at once, in registration order.
//
// - Three handler kinds, with no value, one value or two values, each with its own table; a broadcast of one
//   kind never calls handlers of another.
// - A handler is a component plus one of its methods, fixed at compile time:
//     EventManager::AddHandler(GameEvent::OnCrash, Handler::Of<&GameManager::OnCrash>(this));
//   It holds the component's generation-checked handle, never a pointer: a handler whose component has been
//   destroyed is skipped. Two handlers are equal when they name the same component and method.
// - A list keeps registration order and may hold a handler twice. Removing takes out the last equal one.
// - A broadcast walks the list of the moment it began: handlers added or removed meanwhile count from the
//   next broadcast. Broadcasts nest. Every add and remove replaces the event's list by a new one, so a
//   broadcast allocates nothing; a replaced list lives on until no broadcast is under way.
// - An event has a table entry only while it has handlers of that kind.
// - A handler that throws (reading a value as the wrong kind, say) stops its broadcast; the exception goes on
//   to the broadcaster, whose hook guard logs it. A value read wrongly is named with the event that carried
//   it.
// - A broadcast to a lone handler costs about one virtual call: the handler is its last step.
// - Every broadcast is recorded with dn::Trace ("event", the event's name, its values).
// Main thread only. Handlers belong to the World that is current; Reset() drops them all.
#include <cassert>
#include <type_traits>

#include "game/core/EventValue.h"
#include "game/core/GameEvent.h"
#include "platform/Component.h"

namespace deepnib {

template <class... Values>
class EventHandler;

// The class of a handler method, and the handler kind it takes: void (C::*)(const EventValue&...) takes
// one value per parameter.
template <class M>
struct EventMethodClass;
template <class C, class... A>
struct EventMethodClass<void (C::*)(A...)> {
    using type = C;
    using handler = EventHandler<std::decay_t<A>...>;
};

template <class... Values>
class EventHandler {
  public:
    // A handler calling `Method` on `target`, a live component whose class has Method as
    // void (const EventValue&...) with one parameter per value of this kind.
    template <auto Method>
    static EventHandler Of(typename EventMethodClass<decltype(Method)>::type* target) {
        using C = typename EventMethodClass<decltype(Method)>::type;
        static_assert(std::is_base_of_v<dn::Component, C>, "a handler's target must be a component");
        static_assert(std::is_same_v<decltype(Method), void (C::*)(const Values&...)>,
                      "the method does not take the values of this handler kind");
        assert(target && !target->handle().IsNull() && "a handler needs a component that is in the World");
        return EventHandler(target->handle(), &Thunk<Method>);
    }

    // Calls the method when the component still exists in `world`; false when it is gone. Defined beside
    // the broadcasts, which look the current World up once for all their handlers.
    bool Invoke(const dn::World& world, const Values&... values) const;

    dn::Handle target() const { return target_; }
    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.target_ == b.target_ && a.call_ == b.call_;
    }

  private:
    using Call = void (*)(dn::Component*, const Values&...);
    EventHandler(dn::Handle target, Call call) : target_(target), call_(call) {}

    // One function per method, so its address also tells methods apart.
    template <auto Method>
    static void Thunk(dn::Component* c, const Values&... values) {
        using C = typename EventMethodClass<decltype(Method)>::type;
        (static_cast<C*>(c)->*Method)(values...);
    }

    dn::Handle target_;
    Call call_;
};

using Handler = EventHandler<>;                 // void OnCrash()
using ValueHandler = EventHandler<EventValue>;  // void OnFoundTreasure(const EventValue&)
using PairHandler =
    EventHandler<EventValue, EventValue>;  // void OnBuildingEnter(const EventValue&, const EventValue&)

class EventManager {
  public:
    enum class Kind { NoValue, OneValue, TwoValues };

    static void AddHandler(GameEvent gameEvent, const Handler& handler);
    static void AddHandler(GameEvent gameEvent, const ValueHandler& handler);
    static void AddHandler(GameEvent gameEvent, const PairHandler& handler);
    // Removes the last equal handler; nothing happens when there is none.
    static void RemoveHandler(GameEvent gameEvent, const Handler& handler);
    static void RemoveHandler(GameEvent gameEvent, const ValueHandler& handler);
    static void RemoveHandler(GameEvent gameEvent, const PairHandler& handler);

    static void Broadcast(GameEvent gameEvent);
    static void Broadcast(GameEvent gameEvent, const EventValue& value);
    static void Broadcast(GameEvent gameEvent, const EventValue& value1, const EventValue& value2);

    static bool HasEntry(GameEvent gameEvent, Kind kind);     // the table of that kind has a list for it
    static int HandlerCount(GameEvent gameEvent, Kind kind);  // handlers of that kind, dead ones included
    static void Reset();                                      // empties the three tables
};

// A component's handler for one event, as a member: it is added just after the component's OnEnable and
// removed just after its OnDisable, so one line replaces a mirrored pair of AddHandler and RemoveHandler.
//   EventSubscription<&GameManager::OnCrash> onCrash{this, GameEvent::OnCrash};
template <auto Method>
class EventSubscription : public dn::EnabledLink {
  public:
    using Owner = typename EventMethodClass<decltype(Method)>::type;
    EventSubscription(Owner* owner, GameEvent gameEvent)
        : EnabledLink(owner, &Attach, &Detach), owner_(owner), event_(gameEvent) {}

  private:
    using Kind = typename EventMethodClass<decltype(Method)>::handler;
    static void Attach(dn::EnabledLink& link) {
        auto& s = static_cast<EventSubscription&>(link);
        EventManager::AddHandler(s.event_, Kind::template Of<Method>(s.owner_));
    }
    static void Detach(dn::EnabledLink& link) {
        auto& s = static_cast<EventSubscription&>(link);
        EventManager::RemoveHandler(s.event_, Kind::template Of<Method>(s.owner_));
    }

    Owner* owner_;
    GameEvent event_;
};

}  // namespace deepnib
