#include "platform/TimerQueue.h"

#include <algorithm>
#include <cstring>

#include "platform/Log.h"

namespace dn {
namespace {
// Game time is a sum of float frame steps, so allow for rounding when comparing due times.
constexpr double kTimeEpsilon = 1e-6;

bool Later(const auto& a, const auto& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.seq > b.seq;
}
bool SameName(const char* a, const char* b) {
    return a == b || (a && b && std::strcmp(a, b) == 0);
}
// A callback that throws must not escape the frame (nor skip the timers after it): log it and go on.
void Fire(const char* name, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        DN_ERROR("the timer \"%s\" failed: %s", name ? name : "?", e.what());
    }
}
}  // namespace

uint32_t TimerQueue::Allocate() {
    if (freeHead_ != UINT32_MAX) {
        uint32_t s = freeHead_;
        freeHead_ = slots_[s].nextFree;
        return s;
    }
    slots_.emplace_back();
    return uint32_t(slots_.size() - 1);
}

void TimerQueue::Free(uint32_t s) {
    // Off the owner's list at once: the owner may be gone before a firing callback returns.
    Unlink(s);
    Slot& slot = slots_[s];
    if (slot.firing) {
        slot.cancelled = true;
        return;
    }
    Release(s);
}

void TimerQueue::Unlink(uint32_t s) {
    Slot& slot = slots_[s];
    if (!slot.owner) return;
    if (slot.ownerPrev != UINT32_MAX)
        slots_[slot.ownerPrev].ownerNext = slot.ownerNext;
    else
        *slot.owner = slot.ownerNext;
    if (slot.ownerNext != UINT32_MAX) slots_[slot.ownerNext].ownerPrev = slot.ownerPrev;
    slot.owner = nullptr;
    slot.ownerPrev = slot.ownerNext = UINT32_MAX;
}

void TimerQueue::Release(uint32_t s) {
    Unlink(s);
    Slot& slot = slots_[s];
    slot.used = false;
    slot.cancelled = false;
    slot.fn = nullptr;
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot.nextFree = freeHead_;
    freeHead_ = s;
    --live_;
}

int TimerQueue::LaneFor(double period) {
    for (size_t i = 0; i < lanes_.size(); ++i)
        if (lanes_[i].period == period) return int(i);
    lanes_.push_back(Lane{period, {}});
    return int(lanes_.size() - 1);
}

void TimerQueue::Push(uint32_t s) {
    Slot& slot = slots_[s];
    Entry e{slot.due, slot.seq, s, slot.generation};
    if (slot.period > 0.0) {
        if (slot.lane < 0) slot.lane = LaneFor(slot.period);
        auto& q = lanes_[slot.lane].entries;
        if (q.empty() || !Later(q.back(), e)) {
            q.push_back(e);
            return;
        }
    }
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), [](const Entry& a, const Entry& b) { return Later(a, b); });
}

void TimerQueue::FireSlot(uint32_t s) {
    // Called in place: the deque never moves the slot, and a cancel from inside waits for the return.
    slots_[s].firing = true;
    Fire(slots_[s].name, slots_[s].fn);
    Slot& slot = slots_[s];
    slot.firing = false;
    if (slot.cancelled || slot.period <= 0.0) Release(s);
}

TimerId TimerQueue::Schedule(uint32_t* owner, const char* name, std::function<void()> fn, double now,
                             double delay, double period, uint64_t frame) {
    uint32_t s = Allocate();
    Slot& slot = slots_[s];
    slot.used = true;
    slot.owner = owner;
    if (owner) {
        slot.ownerPrev = UINT32_MAX;
        slot.ownerNext = *owner;
        if (*owner != UINT32_MAX) slots_[*owner].ownerPrev = s;
        *owner = s;
    }
    slot.name = name;
    slot.due = now + std::max(0.0, delay);
    slot.period = std::max(0.0, period);
    slot.seq = nextSeq_++;
    slot.scheduledFrame = frame;
    slot.firedFrame = UINT64_MAX;
    slot.fn = std::move(fn);
    slot.lane = -1;
    ++live_;
    Push(s);
    return {s, slot.generation};
}

bool TimerQueue::IsActive(TimerId id) const {
    return id.index < slots_.size() && slots_[id.index].used && slots_[id.index].generation == id.generation;
}

void TimerQueue::Cancel(TimerId id) {
    if (IsActive(id)) Free(id.index);
}

void TimerQueue::CancelOwned(uint32_t* owner, const char* name) {
    if (!owner) return;
    for (uint32_t s = *owner; s != UINT32_MAX;) {
        const uint32_t next = slots_[s].ownerNext;
        if (name == nullptr || SameName(slots_[s].name, name)) Free(s);
        s = next;
    }
}

bool TimerQueue::IsScheduled(const uint32_t* owner, const char* name) const {
    if (!owner) return false;
    for (uint32_t s = *owner; s != UINT32_MAX; s = slots_[s].ownerNext)
        if (!slots_[s].cancelled && SameName(slots_[s].name, name)) return true;
    return false;
}

bool TimerQueue::EntryLive(const Entry& e) const {
    const Slot& slot = slots_[e.slot];
    return slot.used && slot.generation == e.generation && slot.seq == e.seq && slot.due == e.due;
}

void TimerQueue::Run(double now, uint64_t frame) {
    auto heapLess = [](const Entry& a, const Entry& b) { return Later(a, b); };
    refire_.clear();
    const double limit = now + kTimeEpsilon;
    for (;;) {
        // Pick the earliest among the heap top and the lane fronts, dropping stale entries on the way.
        const Entry* best = nullptr;
        int bestLane = -2;
        while (!heap_.empty() && !EntryLive(heap_.front())) {
            std::pop_heap(heap_.begin(), heap_.end(), heapLess);
            heap_.pop_back();
        }
        if (!heap_.empty()) {
            best = &heap_.front();
            bestLane = -1;
        }
        for (size_t i = 0; i < lanes_.size(); ++i) {
            auto& q = lanes_[i].entries;
            while (!q.empty() && !EntryLive(q.front())) q.pop_front();
            if (q.empty()) continue;
            if (!best || Later(*best, q.front())) {
                best = &q.front();
                bestLane = int(i);
            }
        }
        if (!best || best->due > limit) break;
        const Entry e = *best;
        Slot& slot = slots_[e.slot];
        // A repeating timer fires once per frame; one scheduled this frame waits for the next.
        if (slot.firedFrame == frame || slot.scheduledFrame == frame) {
            if (bestLane == -1) {
                std::pop_heap(heap_.begin(), heap_.end(), heapLess);
                heap_.pop_back();
            } else {
                lanes_[bestLane].entries.pop_front();
            }
            refire_.push_back(e.slot);
            continue;
        }
        if (bestLane == -1) {
            std::pop_heap(heap_.begin(), heap_.end(), heapLess);
            heap_.pop_back();
        } else {
            lanes_[bestLane].entries.pop_front();
        }
        if (slot.period > 0.0) {
            slot.due += slot.period;
            slot.firedFrame = frame;
            Push(e.slot);
        }
        FireSlot(e.slot);
    }
    for (uint32_t s : refire_) {
        if (slots_[s].used) Push(s);
    }
}

void TimerQueue::Clear() {
    slots_.clear();
    freeHead_ = UINT32_MAX;
    live_ = 0;
    heap_.clear();
    lanes_.clear();
    refire_.clear();
}

}  // namespace dn
