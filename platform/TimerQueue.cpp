#include "platform/TimerQueue.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Log.h"

namespace dn {
namespace {
// Game time is a sum of float frame steps, so allow for rounding when comparing due times.
constexpr double kTimeEpsilon = 1e-6;

bool SameName(const char* a, const char* b) {
    return a == b || (a && b && std::strcmp(a, b) == 0);
}
// A callback that throws must not escape the frame (nor skip the timers after it): log it and go on. The
// name is looked up only then, so a fire touches no more of its slot than the callback.
template <class Hot, class NameOf>
void Fire(const Hot& hot, NameOf&& nameOf) {
    try {
        hot.fn();
    } catch (const std::exception& e) {
        const char* name = nameOf();
        DN_ERROR("the timer \"%s\" failed: %s", name ? name : "?", e.what());
    }
}
}  // namespace

// Round times such as 0.5 end in many zero mantissa bits, so the multiplications spread the high
// bits and the shift drops the lowest product bits, which vary least.
size_t TimerQueue::KeyHash::operator()(const Key& k) const {
    uint64_t a = 0, b = 0;
    static_assert(sizeof a == sizeof k.due && sizeof b == sizeof k.period);
    std::memcpy(&a, &k.due, sizeof a);
    std::memcpy(&b, &k.period, sizeof b);
    return size_t((a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull >> 17);
}

uint32_t TimerQueue::Allocate() {
    if (freeHead_ != UINT32_MAX) {
        uint32_t s = freeHead_;
        freeHead_ = At(s).nextFree;
        return s;
    }
    if ((slotCount_ & (kChunkSize - 1)) == 0) {
        chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
        hotChunks_.push_back(std::make_unique<Hot[]>(kChunkSize));
    }
    return slotCount_++;
}

void TimerQueue::Free(uint32_t s) {
    // Off the owner's list at once: the owner may be gone before a firing callback returns.
    Unlink(s);
    if (s == firing_) {
        HotAt(s).cancelled = true;
        return;
    }
    Release(s);
}

void TimerQueue::Unlink(uint32_t s) {
    Slot& slot = At(s);
    // Release unlinks again after Free has done so; the null owner makes that second call do
    // nothing.
    if (!slot.owner) return;
    // The first timer in the list has no predecessor, so the owner's head itself has to be moved
    // on.
    if (slot.ownerPrev != UINT32_MAX)
        At(slot.ownerPrev).ownerNext = slot.ownerNext;
    else
        *slot.owner = slot.ownerNext;
    if (slot.ownerNext != UINT32_MAX) At(slot.ownerNext).ownerPrev = slot.ownerPrev;
    slot.owner = nullptr;
    slot.ownerPrev = slot.ownerNext = UINT32_MAX;
}

// Its cohort still lists it; the stale entry is dropped when the cohort next fires.
void TimerQueue::Release(uint32_t s) {
    Unlink(s);
    Hot& hot = HotAt(s);
    hot.used = false;
    hot.cancelled = false;
    hot.fn = nullptr;
    hot.generation = hot.generation + 1 == 0 ? 1 : hot.generation + 1;
    At(s).nextFree = freeHead_;
    freeHead_ = s;
    --live_;
}

uint32_t TimerQueue::NewCohort() {
    if (!freeCohorts_.empty()) {
        const uint32_t c = freeCohorts_.back();
        freeCohorts_.pop_back();
        return c;
    }
    cohorts_.emplace_back();
    return uint32_t(cohorts_.size() - 1);
}

bool TimerQueue::CohortBefore(uint32_t a, uint32_t b) const {
    const Cohort& x = cohorts_[a];
    const Cohort& y = cohorts_[b];
    if (x.due != y.due) return x.due < y.due;
    return x.firstSeq < y.firstSeq;
}

// The standard heap keeps its greatest element in front; swapping the arguments puts the earliest
// cohort there. PopCohort must use the same order.
void TimerQueue::PushCohort(uint32_t c) {
    heap_.push_back(c);
    std::push_heap(heap_.begin(), heap_.end(), [this](uint32_t a, uint32_t b) { return CohortBefore(b, a); });
}

uint32_t TimerQueue::PopCohort() {
    std::pop_heap(heap_.begin(), heap_.end(), [this](uint32_t a, uint32_t b) { return CohortBefore(b, a); });
    const uint32_t c = heap_.back();
    heap_.pop_back();
    return c;
}

TimerId TimerQueue::Schedule(uint32_t* owner, const char* name, std::function<void()> fn, double now,
                             double delay, double period, uint64_t frame) {
    uint32_t s = Allocate();
    Slot& slot = At(s);
    Hot& hot = HotAt(s);
    hot.used = true;
    slot.owner = owner;
    if (owner) {
        slot.ownerPrev = UINT32_MAX;
        slot.ownerNext = *owner;
        if (*owner != UINT32_MAX) At(*owner).ownerPrev = s;
        *owner = s;
    }
    slot.name = name;
    slot.seq = nextSeq_++;
    hot.fn = std::move(fn);
    ++live_;

    const Key key{now + std::max(0.0, delay), std::max(0.0, period)};
    // One-shots rarely share a due time to the bit, so only repeating timers look for their cohort.
    uint32_t c = UINT32_MAX;
    if (key.period > 0.0) {
        if (frame != bornFrame_) {
            bornNow_.clear();
            bornFrame_ = frame;
        }
        auto [it, added] = bornNow_.try_emplace(key, 0u);
        if (added) it->second = StartCohort(key, slot.seq, frame);
        c = it->second;
    } else {
        c = StartCohort(key, slot.seq, frame);
    }
    cohorts_[c].members.push_back({&hot, s, hot.generation});
    return {s, hot.generation};
}

uint32_t TimerQueue::StartCohort(const Key& key, uint64_t firstSeq, uint64_t frame) {
    const uint32_t c = NewCohort();
    Cohort& cohort = cohorts_[c];
    cohort.due = key.due;
    cohort.period = key.period;
    cohort.firstSeq = firstSeq;
    cohort.born = frame;
    cohort.firedFrame = UINT64_MAX;
    cohort.members.clear();
    // The heap compares due and firstSeq, so both must be set before this push. Members play no
    // part in the order, so Schedule can add them afterwards.
    PushCohort(c);
    return c;
}

bool TimerQueue::IsActive(TimerId id) const {
    return id.index < slotCount_ && HotAt(id.index).used && HotAt(id.index).generation == id.generation;
}

void TimerQueue::Cancel(TimerId id) {
    if (IsActive(id)) Free(id.index);
}

void TimerQueue::CancelOwned(uint32_t* owner, const char* name) {
    if (!owner) return;
    for (uint32_t s = *owner; s != UINT32_MAX;) {
        // Read before Free, which resets the links of the slot it unlinks.
        const uint32_t next = At(s).ownerNext;
        if (name == nullptr || SameName(At(s).name, name)) Free(s);
        s = next;
    }
}

bool TimerQueue::IsScheduled(const uint32_t* owner, const char* name) const {
    if (!owner) return false;
    for (uint32_t s = *owner; s != UINT32_MAX; s = At(s).ownerNext)
        if (!HotAt(s).cancelled && SameName(At(s).name, name)) return true;
    return false;
}

bool TimerQueue::FireMember(const Member& m, bool repeating) {
    // Called in place: the deque never moves the slot, and a cancel from inside waits for the return.
    const Hot& hot = *m.hot;
    if (!hot.used || hot.generation != m.generation) return false;
    firing_ = m.slot;
    Fire(hot, [this, slot = m.slot] { return At(slot).name; });
    firing_ = kNone;
    if (hot.cancelled || !repeating) {
        Release(m.slot);
        return false;
    }
    return true;
}

void TimerQueue::FireCohort(uint32_t c, uint64_t frame) {
    Cohort& cohort = cohorts_[c];
    const bool repeating = cohort.period > 0.0;
    cohort.firedFrame = frame;
    // No timer joins a cohort after its first frame, so the list holds still while its callbacks run.
    cohort.members.KeepIf([this, repeating](const Member& m) { return FireMember(m, repeating); });
    AfterFire(c);
}

void TimerQueue::FireTogether(std::vector<uint32_t>& group, uint64_t frame) {
    // Different cohorts due at the very same moment interleave by scheduling order.
    merged_.clear();
    for (const uint32_t c : group) {
        Cohort& cohort = cohorts_[c];
        cohort.firedFrame = frame;
        for (size_t i = 0; i < cohort.members.size(); ++i) {
            const Member& m = cohort.members[i];
            const Hot& hot = *m.hot;
            if (hot.used && hot.generation == m.generation) merged_.push_back({At(m.slot).seq, m, c});
        }
        cohort.members.clear();
    }
    std::sort(merged_.begin(), merged_.end(), [](const Merged& a, const Merged& b) { return a.seq < b.seq; });
    for (size_t i = 0; i < merged_.size(); ++i) {
        const Merged entry = merged_[i];
        if (FireMember(entry.member, cohorts_[entry.cohort].period > 0.0))
            cohorts_[entry.cohort].members.push_back(entry.member);
    }
    for (const uint32_t c : group) AfterFire(c);
}

void TimerQueue::AfterFire(uint32_t c) {
    Cohort& cohort = cohorts_[c];
    if (cohort.period <= 0.0 || cohort.members.empty()) {
        cohort.members.clear();
        freeCohorts_.push_back(c);
        return;
    }
    // Counts from the old due time, not from now: a cohort due at 10.0 with period 0.5 that fires
    // late at 10.3 is next due at 10.5.
    cohort.due += cohort.period;
    PushCohort(c);
}

bool TimerQueue::WouldHaveFired(double now, double delay, uint64_t frame) const {
    if (lastRunFrame_ == UINT64_MAX || lastRunFrame_ <= frame) return false;
    return now + std::max(0.0, delay) <= lastRunNow_ + kTimeEpsilon;
}

void TimerQueue::Run(double now, uint64_t frame) {
    lastRunNow_ = now;
    lastRunFrame_ = frame;
    refire_.clear();
    const double limit = now + kTimeEpsilon;
    while (!heap_.empty() && cohorts_[heap_.front()].due <= limit) {
        const uint32_t c = PopCohort();
        Cohort& cohort = cohorts_[c];
        // A repeating timer fires once per frame; one scheduled this frame waits for the next.
        if (cohort.born == frame || cohort.firedFrame == frame) {
            refire_.push_back(c);
            continue;
        }
        group_.clear();
        group_.push_back(c);
        while (!heap_.empty() && cohorts_[heap_.front()].due == cohort.due) {
            const uint32_t d = PopCohort();
            if (cohorts_[d].born == frame || cohorts_[d].firedFrame == frame)
                refire_.push_back(d);
            else
                group_.push_back(d);
        }
        if (group_.size() == 1)
            FireCohort(c, frame);
        else
            FireTogether(group_, frame);
    }
    for (const uint32_t c : refire_) PushCohort(c);
}

void TimerQueue::Clear() {
    chunks_.clear();
    hotChunks_.clear();
    slotCount_ = 0;
    freeHead_ = UINT32_MAX;
    live_ = 0;
    cohorts_.clear();
    freeCohorts_.clear();
    heap_.clear();
    bornNow_.clear();
    bornFrame_ = UINT64_MAX;
    refire_.clear();
    group_.clear();
    merged_.clear();
}

}  // namespace dn
