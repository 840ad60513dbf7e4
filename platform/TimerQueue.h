#pragma once
// Named one-shot and repeating timers on game time.
// Due timers fire in order of due time, ties in scheduling order. A repeating timer keeps its phase
// (next = previous due + period) and fires at most once per frame; a timer fires no earlier than the frame
// after the one it was scheduled in.
//
// Timers scheduled in one frame with the same due time and period form a cohort, and a cohort stays one
// for good: its timers always fall due together, so it is ordered, fired and moved on as one. Per frame the
// queue pays one heap step per cohort that falls due and a short walk over its timers, however many timers
// exist: 50,000 timers of one period started over a few frames are a handful of cohorts.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
    // Whether a one-shot scheduled at `now` in `frame` with this delay would have fired by the last Run.
    bool WouldHaveFired(double now, double delay, uint64_t frame) const;

    void Clear();
    size_t size() const { return live_; }
    size_t cohortCount() const { return cohorts_.size() - freeCohorts_.size(); }

  private:
    // What a fire reads, apart from the rest of its timer, so fires in a row read 40 bytes each.
    struct Hot {
        std::function<void()> fn;
        uint32_t generation = 1;
        bool used = false;
        bool cancelled = false;
    };
    struct Slot {
        uint32_t nextFree = UINT32_MAX;
        uint64_t seq = 0;
        const char* name = nullptr;
        uint32_t* owner = nullptr;  // head of the owner's list of timers
        uint32_t ownerPrev = UINT32_MAX;
        uint32_t ownerNext = UINT32_MAX;
    };
    struct Member {
        Hot* hot;  // its slot's, which never moves: a fire reads no chunk table
        uint32_t slot;
        uint32_t generation;
    };
    // Most cohorts are a single one-shot: its timer is held inline, and only a second one allocates.
    class MemberList {
      public:
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        Member& operator[](size_t i) { return i == 0 ? first_ : more_[i - 1]; }
        const Member& operator[](size_t i) const { return i == 0 ? first_ : more_[i - 1]; }
        void push_back(Member m) {
            if (count_++ == 0)
                first_ = m;
            else
                more_.push_back(m);
        }
        void resize(size_t n) {  // shrinks only
            count_ = n;
            more_.resize(n > 0 ? n - 1 : 0);
        }
        void clear() { resize(0); }
        // Keeps, in order, the members for which keep(member) is true, calling it once for each in order.
        // Members stay where they are until one leaves, so a cohort whose timers all go on is only read.
        template <class Keep>
        void KeepIf(Keep&& keep) {
            if (count_ == 0) return;
            const bool headKept = keep(first_);
            size_t kept = headKept ? 1 : 0;
            const size_t more = count_ - 1;
            size_t i = 0;
            for (; i < more && kept == i + 1; ++i) kept += keep(more_[i]) ? 1 : 0;
            for (; i < more; ++i) {
                const Member m = more_[i];
                if (keep(m)) (kept++ == 0 ? first_ : more_[kept - 2]) = m;
            }
            resize(kept);
        }

      private:
        Member first_{};
        uint32_t count_ = 0;
        std::vector<Member> more_;
    };
    struct Cohort {
        double due = 0.0;
        double period = 0.0;
        uint64_t firstSeq = 0;  // orders cohorts due at the same time
        uint64_t born = 0;      // the frame its timers were scheduled in
        uint64_t firedFrame = UINT64_MAX;
        MemberList members;  // in scheduling order; cancelled ones are dropped when it next fires
    };
    struct Key {
        double due;
        double period;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    static constexpr uint32_t kChunkBits = 10;  // slots come in chunks of 1,024 that never move
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    Slot& At(uint32_t s) { return chunks_[s >> kChunkBits][s & (kChunkSize - 1)]; }
    const Slot& At(uint32_t s) const { return chunks_[s >> kChunkBits][s & (kChunkSize - 1)]; }
    Hot& HotAt(uint32_t s) { return hotChunks_[s >> kChunkBits][s & (kChunkSize - 1)]; }
    const Hot& HotAt(uint32_t s) const { return hotChunks_[s >> kChunkBits][s & (kChunkSize - 1)]; }

    uint32_t Allocate();
    void Free(uint32_t slot);
    void Release(uint32_t slot);
    void Unlink(uint32_t slot);
    uint32_t NewCohort();
    uint32_t StartCohort(const Key& key, uint64_t firstSeq, uint64_t frame);  // a new, empty, queued cohort
    void PushCohort(uint32_t cohort);
    uint32_t PopCohort();
    bool CohortBefore(uint32_t a, uint32_t b) const;
    // Fires one timer; false when it is over (one-shot, or cancelled) and leaves its cohort.
    bool FireMember(const Member& m, bool repeating);
    void FireCohort(uint32_t cohort, uint64_t frame);
    void FireTogether(std::vector<uint32_t>& group, uint64_t frame);  // cohorts due at the same moment
    void AfterFire(uint32_t cohort);  // moves a repeating cohort on, or frees it

    // Chunks keep each slot in place while callbacks schedule more, and neighbours together.
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<std::unique_ptr<Hot[]>> hotChunks_;  // beside chunks_, chunk for chunk
    uint32_t slotCount_ = 0;
    // The slot whose callback is running (Run does not nest): a cancel of it waits until it returns. Kept
    // here, not in the slot, so a fire writes nothing to its slot.
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t firing_ = kNone;
    uint32_t freeHead_ = UINT32_MAX;
    size_t live_ = 0;
    uint64_t nextSeq_ = 1;
    std::deque<Cohort> cohorts_;  // in place too: a callback may add cohorts while one fires
    std::vector<uint32_t> freeCohorts_;
    std::vector<uint32_t> heap_;                          // cohorts waiting, earliest first
    std::unordered_map<Key, uint32_t, KeyHash> bornNow_;  // cohorts of bornFrame_, open to new timers
    uint64_t bornFrame_ = UINT64_MAX;
    double lastRunNow_ = 0.0;  // the last Run's time and frame; no frame before the first Run
    uint64_t lastRunFrame_ = UINT64_MAX;
    std::vector<uint32_t> refire_;
    std::vector<uint32_t> group_;
    struct Merged {
        uint64_t seq;
        Member member;
        uint32_t cohort;
    };
    std::vector<Merged> merged_;
};

}  // namespace dn
