// 50,000 repeating timers at 60 frames a second. The first argument is the period in milliseconds: 100 (a
// sixth of the timers fire each frame) and 2000 (one in 120). BM_WorldFrame is a whole World frame with the
// timers owned by components; BM_Timers sets the engine's queue beside a per-frame scan, a binary heap and a
// hashed timing wheel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/TimerQueue.h"
#include "platform/World.h"

namespace {

constexpr int kTimers = 50000;
constexpr float kFrame = 1.f / 60.f;

class Ticker : public dn::Component {
  public:
    long ticks = 0;
};

void BM_WorldFrame(benchmark::State& state) {
    const float period = float(state.range(0)) / 1000.f;
    dn::World world({DEEPNIB_CONTENT_DIR, "", 1, false});
    // Spread over the frames of one period, as components that start at different moments are.
    const int framesPerPeriod = int(period / kFrame + 0.5f);
    const int perOwner = 100;
    std::vector<Ticker*> owners;
    for (int i = 0; i < kTimers / perOwner; ++i)
        owners.push_back(world.CreateObject("Ticker")->AddComponent<Ticker>());
    int scheduled = 0;
    for (int f = 0; f < framesPerPeriod; ++f) {
        const int upTo = kTimers * (f + 1) / framesPerPeriod;
        for (; scheduled < upTo; ++scheduled) {
            Ticker* t = owners[size_t(scheduled / perOwner)];
            t->InvokeRepeating(
                "Tick", [t] { ++t->ticks; }, period, period);
        }
        world.Frame(kFrame);
    }
    for (int f = 0; f < framesPerPeriod; ++f) world.Frame(kFrame);
    long before = 0;
    for (Ticker* t : owners) before += t->ticks;
    for (auto _ : state) world.Frame(kFrame);
    long after = 0;
    for (Ticker* t : owners) after += t->ticks;
    state.counters["fired/frame"] = benchmark::Counter(double(after - before) / double(state.iterations()));
}
BENCHMARK(BM_WorldFrame)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same 50,000 timers in five keepers, each timer's callback a std::function adding one to a count of
// its own:
//   scan:  a plain list walked in full every frame;
//   heap:  a binary heap of (due, order), one pop and one push per fire;
//   wheel: a hashed timing wheel of 256 frame-long buckets, a timer moved to its next bucket per fire;
//   queue: the engine's TimerQueue, whose timers of one period started in one frame fire as one cohort;
//   calls: the frame's callbacks called from a ready list in firing order, the floor any keeper pays.
// The third argument interleaves them frame by frame, so each finds its data pushed out of the near caches
// by the others, as a game's frame leaves it; without it each plays its frames in a loop of its own.
// Counters: µs per frame for each; each keeper's own cost (its time less the calls'), per fire too; and
// the ratios the engine's queue is held to: its own cost against the scan's and the wheel's, and the
// heap's whole time against its.
void BM_Timers(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const double period = double(state.range(0)) / 1000.0;
    const int framesPerPeriod = int(period / kFrame + 0.5);
    const int frames = int(state.range(1));
    const bool interleaved = state.range(2) != 0;
    std::vector<long> counts(kTimers, 0);
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < kTimers; ++i) callbacks.push_back([c = &counts[size_t(i)]] { ++*c; });

    // Timer i is started in frame i % framesPerPeriod + 1 with its period as first delay, as components
    // started over several frames do; every keeper starts with the same dues.
    const auto firstDueFrame = [&](int i) { return uint64_t(i % framesPerPeriod + 1 + framesPerPeriod); };
    const auto firstDue = [&](int i) { return double(kFrame) * double(i % framesPerPeriod + 1) + period; };
    struct ScanTimer {
        double due;
        double period;
        std::function<void()> fn;
    };
    std::vector<ScanTimer> scan;
    for (int i = 0; i < kTimers; ++i) scan.push_back({firstDue(i), period, callbacks[size_t(i)]});

    struct HeapEntry {
        double due;
        uint64_t order;
        uint32_t timer;
    };
    const auto later = [](const HeapEntry& a, const HeapEntry& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    };
    std::vector<HeapEntry> heap;
    const std::vector<std::function<void()>> heapFns = callbacks;
    for (int i = 0; i < kTimers; ++i) heap.push_back({firstDue(i), uint64_t(i), uint32_t(i)});
    std::make_heap(heap.begin(), heap.end(), later);
    uint64_t order = kTimers;

    constexpr uint64_t kWheelBuckets = 256;
    std::vector<std::vector<uint32_t>> wheel(kWheelBuckets);
    std::vector<uint64_t> wheelDue(kTimers);
    const std::vector<std::function<void()>> wheelFns = callbacks;
    for (int i = 0; i < kTimers; ++i) {
        wheelDue[size_t(i)] = firstDueFrame(i);
        wheel[wheelDue[size_t(i)] % kWheelBuckets].push_back(uint32_t(i));
    }

    dn::TimerQueue queue;
    for (int f = 0; f < framesPerPeriod; ++f)
        for (int i = f; i < kTimers; i += framesPerPeriod)
            queue.Schedule(nullptr, "Tick", callbacks[size_t(i)], double(kFrame) * (f + 1), period, period,
                           uint64_t(f + 1));

    std::vector<std::vector<std::function<void()>>> ready(static_cast<size_t>(framesPerPeriod));
    for (int i = 0; i < kTimers; ++i) ready[size_t(i % framesPerPeriod)].push_back(callbacks[size_t(i)]);

    enum { kScan, kHeap, kWheel, kQueue, kCalls, kKeepers };
    struct Keeper {
        uint64_t frame;
        double now;
        double microseconds = 0.0;
        long fired = 0;
    };
    Keeper keepers[kKeepers];
    for (Keeper& k : keepers) k = {uint64_t(framesPerPeriod), double(kFrame) * framesPerPeriod};
    const auto total = [&] {
        long sum = 0;
        for (long c : counts) sum += c;
        return sum;
    };
    const auto step = [&](int which, uint64_t frame, double now) {
        switch (which) {
            case kScan: {
                const double limit = now + 1e-6;
                for (ScanTimer& t : scan)
                    if (t.due <= limit) {
                        t.due += t.period;
                        t.fn();
                    }
                break;
            }
            case kHeap: {
                const double limit = now + 1e-6;
                while (heap.front().due <= limit) {
                    std::pop_heap(heap.begin(), heap.end(), later);
                    HeapEntry e = heap.back();
                    heap.pop_back();
                    heapFns[e.timer]();
                    e.due += period;
                    e.order = order++;
                    heap.push_back(e);
                    std::push_heap(heap.begin(), heap.end(), later);
                }
                break;
            }
            case kWheel: {
                std::vector<uint32_t>& bucket = wheel[frame % kWheelBuckets];
                size_t kept = 0;
                for (size_t j = 0; j < bucket.size(); ++j) {
                    const uint32_t t = bucket[j];
                    if (wheelDue[t] != frame) {  // a later turn of the wheel
                        bucket[kept++] = t;
                        continue;
                    }
                    wheelFns[t]();
                    wheelDue[t] += uint64_t(framesPerPeriod);
                    wheel[wheelDue[t] % kWheelBuckets].push_back(t);
                }
                bucket.resize(kept);
                break;
            }
            case kQueue:
                queue.Run(now, frame);
                break;
            default:
                for (const auto& fn : ready[size_t((frame - 1) % uint64_t(framesPerPeriod))]) fn();
                break;
        }
    };
    // One frame of one keeper, timed; the count of fires is taken outside the clock.
    const auto play = [&](int which) {
        Keeper& k = keepers[which];
        ++k.frame;
        k.now += kFrame;
        const long before = total();
        const auto start = Clock::now();
        step(which, k.frame, k.now);
        k.microseconds += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        k.fired += total() - before;
    };
    for (auto _ : state) {
        if (interleaved) {
            for (int i = 0; i < frames; ++i)
                for (int which = 0; which < kKeepers; ++which) play(which);
        } else {
            for (int which = 0; which < kKeepers; ++which)
                for (int i = 0; i < frames; ++i) play(which);
        }
    }
    const double perFrame = double(state.iterations()) * frames;
    const double firesPerFrame = double(keepers[kQueue].fired) / perFrame;
    const auto us = [&](int k) { return keepers[k].microseconds / perFrame; };
    const auto own = [&](int k) { return us(k) - us(kCalls); };
    state.counters["fired/frame"] = firesPerFrame;
    state.counters["scan_us"] = us(kScan);
    state.counters["heap_us"] = us(kHeap);
    state.counters["wheel_us"] = us(kWheel);
    state.counters["queue_us"] = us(kQueue);
    state.counters["calls_us"] = us(kCalls);
    state.counters["queue_own_ns_per_fire"] = own(kQueue) * 1000.0 / firesPerFrame;
    state.counters["queue_own/scan_own"] = own(kQueue) / own(kScan);
    state.counters["queue_own/wheel_own"] = own(kQueue) / own(kWheel);
    state.counters["heap/queue"] = us(kHeap) / us(kQueue);
    // Every keeper must have fired the same timers, or the comparison means nothing.
    for (const Keeper& k : keepers)
        if (k.fired != keepers[kQueue].fired)
            state.SkipWithError("the keepers fired different numbers of timers");
}
BENCHMARK(BM_Timers)
    ->Args({100, 600, 0})
    ->Args({100, 600, 1})
    ->Args({2000, 600, 0})
    ->Args({2000, 600, 1})
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
