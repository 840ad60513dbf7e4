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
bool EventHandler<Values...>::Invoke(const Values&... values) const {
    dn::World* world = dn::World::Current();
    dn::Component* target = world ? world->ResolveComponent(target_) : nullptr;
    if (!target) return false;
    call_(target, values...);
    return true;
}
template class EventHandler<>;
template class EventHandler<EventValue>;
template class EventHandler<EventValue, EventValue>;

namespace {

// One table per handler kind: per event, an immutable list shared with the broadcasts walking it, or null.
template <class H>
using List = std::shared_ptr<const std::vector<H>>;
template <class H>
using Table = std::array<List<H>, kGameEventCount>;

template <class H>
Table<H>& TableOf() {
    static Table<H> table;
    return table;
}

bool Known(GameEvent gameEvent, const char* operation) {
    if (int(gameEvent) >= 0 && int(gameEvent) < kGameEventCount) return true;
    DN_ERROR("EventManager::%s: %d is not a GameEvent; ignored", operation, int(gameEvent));
    return false;
}

template <class H>
void Add(GameEvent gameEvent, const H& handler) {
    if (!Known(gameEvent, "AddHandler")) return;
    List<H>& slot = TableOf<H>()[size_t(gameEvent)];
    auto list = slot ? std::make_shared<std::vector<H>>(*slot) : std::make_shared<std::vector<H>>();
    list->push_back(handler);
    slot = std::move(list);
}

template <class H>
void Remove(GameEvent gameEvent, const H& handler) {
    if (!Known(gameEvent, "RemoveHandler")) return;
    List<H>& slot = TableOf<H>()[size_t(gameEvent)];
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
        slot.reset();
        return;
    }
    auto list = std::make_shared<std::vector<H>>();
    list->reserve(old.size() - 1);
    for (size_t i = 0; i < old.size(); ++i)
        if (i != last) list->push_back(old[i]);
    slot = std::move(list);
}

template <class H, class... Values>
void Send(GameEvent gameEvent, const Values&... values) {
    if (!Known(gameEvent, "Broadcast")) return;
    if (dn::Trace::Enabled())
        dn::Trace::Record("event", GameEventName(gameEvent), nlohmann::json::array({values.ToJson()...}));
    // Holding the list keeps it alive while handlers replace the table's entry.
    const List<H> list = TableOf<H>()[size_t(gameEvent)];
    if (!list) return;
    try {
        for (const H& handler : *list) handler.Invoke(values...);
    } catch (const EventValueError& e) {
        throw EventValueError(std::string(GameEventName(gameEvent)) + ": " + e.what());
    }
}

template <class H>
const List<H>& Entry(GameEvent gameEvent) {
    static const List<H> none;
    return int(gameEvent) >= 0 && int(gameEvent) < kGameEventCount ? TableOf<H>()[size_t(gameEvent)] : none;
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
    TableOf<Handler>().fill(nullptr);
    TableOf<ValueHandler>().fill(nullptr);
    TableOf<PairHandler>().fill(nullptr);
}

namespace {
[[maybe_unused]] const bool kBusRegistered =
    dn::ProcessState::Register("event bus", [] { EventManager::Reset(); });
}  // namespace

}  // namespace deepnib
