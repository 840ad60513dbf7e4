#include "game/core/EventManager.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace deepnib {

template <class... Values>
bool EventHandler<Values...>::Invoke(const dn::World& world, const Values&... values) const {
    dn::Component* target = world.ResolveComponent(target_);
    if (!target) return false;
    call_(target, values...);
    return true;
}
template class EventHandler<>;
template class EventHandler<EventValue>;
template class EventHandler<EventValue, EventValue>;

namespace {

// One table per handler kind: per event, the list of the moment, or null. A list never changes once made:
// an add or a remove puts a new one in its place. The old one is freed at once, unless a broadcast of any
// kind is under way and may be walking it; then it waits until the outermost broadcast has ended. Nothing
// is reference-counted, so a broadcast touches no atomic and allocates nothing.
template <class H>
using List = std::unique_ptr<const std::vector<H>>;

template <class H>
struct Bus {
    std::array<List<H>, kGameEventCount> table;
    std::vector<List<H>> retired;
};

// At namespace scope, so a broadcast tests no initialisation guard (handlers come and go only once the
// program runs).
template <class H>
Bus<H> bus{};

template <class H>
Bus<H>& BusOf() {
    return bus<H>;
}

int broadcastsUnderWay = 0;
bool anyRetired = false;

void FreeRetired() {
    BusOf<Handler>().retired.clear();
    BusOf<ValueHandler>().retired.clear();
    BusOf<PairHandler>().retired.clear();
    anyRetired = false;
}

template <class H>
void Replace(List<H>& slot, List<H> list) {
    if (slot && broadcastsUnderWay > 0) {
        BusOf<H>().retired.push_back(std::move(slot));
        anyRetired = true;
    }
    slot = std::move(list);
}

// Guards the array index: a number cast to GameEvent may lie outside the table, and such a call is
// logged and dropped.
bool Known(GameEvent gameEvent, const char* operation) {
    if (int(gameEvent) >= 0 && int(gameEvent) < kGameEventCount) return true;
    DN_ERROR("EventManager::%s: %d is not a GameEvent; ignored", operation, int(gameEvent));
    return false;
}

template <class H>
void Add(GameEvent gameEvent, const H& handler) {
    if (!Known(gameEvent, "AddHandler")) return;
    List<H>& slot = BusOf<H>().table[size_t(gameEvent)];
    auto list = slot ? std::make_unique<std::vector<H>>(*slot) : std::make_unique<std::vector<H>>();
    list->push_back(handler);
    Replace(slot, List<H>(std::move(list)));
}

template <class H>
void Remove(GameEvent gameEvent, const H& handler) {
    if (!Known(gameEvent, "RemoveHandler")) return;
    List<H>& slot = BusOf<H>().table[size_t(gameEvent)];
    if (!slot) return;
    const std::vector<H>& old = *slot;
    size_t last = old.size();
    for (size_t i = old.size(); i-- > 0;)
        if (old[i] == handler) {
            last = i;
            break;
        }
    if (last == old.size()) return;
    if (old.size() == 1) {
        Replace(slot, List<H>());
        return;
    }
    auto list = std::make_unique<std::vector<H>>();
    list->reserve(old.size() - 1);
    for (size_t i = 0; i < old.size(); ++i)
        if (i != last) list->push_back(old[i]);
    Replace(slot, List<H>(std::move(list)));
}

// Counts a broadcast under way for as long as it walks its list, however it ends.
struct Walking {
    Walking() { ++broadcastsUnderWay; }
    ~Walking() {
        if (--broadcastsUnderWay == 0 && anyRetired) FreeRetired();
    }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;
};

// Out of the broadcast's own body, so a broadcast without a trace sets up no JSON on its stack.
template <class... Values>
[[gnu::noinline, gnu::cold]] void RecordBroadcast(GameEvent gameEvent, const Values&... values) {
    dn::Trace::Record("event", GameEventName(gameEvent), nlohmann::json::array({values.ToJson()...}));
}

// Out of line, so a broadcast to a lone handler saves no registers for a walk it does not make.
template <class H>
[[gnu::noinline]] void CallEach(const std::vector<H>& list, const dn::World& world) {
    const Walking walking;
    for (const H& handler : list) handler.Invoke(world);
}

template <class H, class... Values>
void Send(GameEvent gameEvent, const Values&... values) {
    if (!Known(gameEvent, "Broadcast")) return;
    if (dn::Trace::Enabled()) RecordBroadcast(gameEvent, values...);
    const std::vector<H>* list = BusOf<H>().table[size_t(gameEvent)].get();
    if (!list) return;
    const dn::World* world = dn::World::Current();
    if (!world) return;
    if constexpr (sizeof...(Values) == 0) {
        // No value to read, so a value error in a handler is a nested broadcast's, which named itself.
        // A lone handler is called last of all, with the list no longer read: nothing need stop a
        // replaced list from being freed meanwhile, so the call is the broadcast's last step.
        if (list->size() == 1) {
            (*list)[0].Invoke(*world);
            return;
        }
        CallEach(*list, *world);
    } else {
        const Walking walking;
        try {
            for (const H& handler : *list) handler.Invoke(*world, values...);
        } catch (const EventValueError& e) {
            throw EventValueError(std::string(GameEventName(gameEvent)) + ": " + e.what());
        }
    }
}

template <class H>
const List<H>& Entry(GameEvent gameEvent) {
    static const List<H> none;
    return int(gameEvent) >= 0 && int(gameEvent) < kGameEventCount ? BusOf<H>().table[size_t(gameEvent)]
                                                                   : none;
}

template <class H>
int Count(GameEvent gameEvent) {
    const List<H>& list = Entry<H>(gameEvent);
    return list ? int(list->size()) : 0;
}

}  // namespace

void EventManager::AddHandler(GameEvent gameEvent, const Handler& handler) {
    Add(gameEvent, handler);
}
void EventManager::AddHandler(GameEvent gameEvent, const ValueHandler& handler) {
    Add(gameEvent, handler);
}
void EventManager::AddHandler(GameEvent gameEvent, const PairHandler& handler) {
    Add(gameEvent, handler);
}

void EventManager::RemoveHandler(GameEvent gameEvent, const Handler& handler) {
    Remove(gameEvent, handler);
}
void EventManager::RemoveHandler(GameEvent gameEvent, const ValueHandler& handler) {
    Remove(gameEvent, handler);
}
void EventManager::RemoveHandler(GameEvent gameEvent, const PairHandler& handler) {
    Remove(gameEvent, handler);
}

// Handlers run before this returns, so a caller must have its own state in order before
// broadcasting.
void EventManager::Broadcast(GameEvent gameEvent) {
    Send<Handler>(gameEvent);
}
void EventManager::Broadcast(GameEvent gameEvent, const EventValue& value) {
    Send<ValueHandler>(gameEvent, value);
}
void EventManager::Broadcast(GameEvent gameEvent, const EventValue& value1, const EventValue& value2) {
    Send<PairHandler>(gameEvent, value1, value2);
}

bool EventManager::HasEntry(GameEvent gameEvent, Kind kind) {
    switch (kind) {
        case Kind::NoValue:
            return bool(Entry<Handler>(gameEvent));
        case Kind::OneValue:
            return bool(Entry<ValueHandler>(gameEvent));
        case Kind::TwoValues:
            return bool(Entry<PairHandler>(gameEvent));
    }
    // Reached when the value of kind is none of the enumerators, which a cast can produce.
    return false;
}

int EventManager::HandlerCount(GameEvent gameEvent, Kind kind) {
    switch (kind) {
        case Kind::NoValue:
            return Count<Handler>(gameEvent);
        case Kind::OneValue:
            return Count<ValueHandler>(gameEvent);
        case Kind::TwoValues:
            return Count<PairHandler>(gameEvent);
    }
    return 0;
}

void EventManager::Reset() {
    for (List<Handler>& slot : BusOf<Handler>().table) Replace(slot, List<Handler>());
    for (List<ValueHandler>& slot : BusOf<ValueHandler>().table) Replace(slot, List<ValueHandler>());
    for (List<PairHandler>& slot : BusOf<PairHandler>().table) Replace(slot, List<PairHandler>());
}

namespace {
// The constant exists for its initialiser, which hands Reset to the process state during static
// initialisation; nothing reads it, hence maybe_unused.
[[maybe_unused]] const bool kBusRegistered =
    dn::ProcessState::Register("event bus", [] { EventManager::Reset(); });
}  // namespace

}  // namespace deepnib
