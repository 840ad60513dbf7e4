#pragma once
// Named one-shot and repeating timers on game time.
// Due timers fire in order of due time, ties in scheduling order. A repeating timer keeps its phase
// (next = previous due + period) and fires at most once per frame. Per frame the cost grows with the
// timers that fire, not with the timers that exist: repeating timers whose first delay equals their
// period join a FIFO lane per period, which stays sorted by construction; all others use a heap.
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace dn {

class TimerQueue {
  public:
    // `owner` is the owner's list head (Component keeps one); null for engine timers such as delayed
    // destruction. The owner must cancel its timers (CancelOwned) before it goes away: nothing is checked per
    // fire, so a fire touches only the timer and its callback. Fires no earlier than the next frame.
    TimerId Schedule(uint32_t* owner, const char* name, std::function<void()> fn, double now, double delay,
                     double period, uint64_t frame);
    void Cancel(TimerId id);
    // Both walk only the owner's own timers. A null name cancels all of them.
    void CancelOwned(uint32_t* owner, const char* name);
    bool IsScheduled(const uint32_t* owner, const char* name) const;
    bool IsActive(TimerId id) const;

    // Fires every timer due at `now`, in due order, ties in scheduling order.
    void Run(double now, uint64_t frame);

    void Clear();
    size_t size() const { return live_; }

  private:
    struct Slot {
        uint32_t generation = 1;
        bool used = false;
        uint32_t* owner = nullptr;  // head of the owner's list of timers
        uint32_t ownerPrev = UINT32_MAX;
        uint32_t ownerNext = UINT32_MAX;
        const char* name = nullptr;
        double due = 0.0;
        double period = 0.0;
        uint64_t seq = 0;
        uint64_t scheduledFrame = 0;
        uint64_t firedFrame = UINT64_MAX;
        std::function<void()> fn;
        uint32_t nextFree = UINT32_MAX;
        int lane = -1;        // the FIFO lane of its period, once it has one
        bool firing = false;  // its callback is running: a cancel waits until it returns
        bool cancelled = false;
    };
    struct Entry {
        double due;
        uint64_t seq;
        uint32_t slot;
        uint32_t generation;
    };
    struct Lane {
        double period;
        std::deque<Entry> entries;
    };

    uint32_t Allocate();
    void Free(uint32_t slot);
    void Release(uint32_t slot);
    void Unlink(uint32_t slot);
    int LaneFor(double period);
    void FireSlot(uint32_t slot);
    void Push(uint32_t slot);
    bool EntryLive(const Entry& e) const;

    std::deque<Slot> slots_;  // a deque keeps each slot in place while callbacks schedule more
    uint32_t freeHead_ = UINT32_MAX;
    size_t live_ = 0;
    uint64_t nextSeq_ = 1;
    std::vector<Entry> heap_;
    std::vector<Lane> lanes_;
    std::vector<uint32_t> refire_;
};

}  // namespace dn
