// 50,000 repeating timers at 60 frames a second. The argument is the period in milliseconds: 100 (a sixth of
// the timers fire each frame) and 2000 (one in 120). BM_WorldFrame is a whole World frame with the timers
// owned by components; BM_Timers sets the engine's queue beside a per-frame scan and a binary heap.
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

// The same 50,000 timers in four keepers, each timer's callback the same std::function adding one to its
// owner's count:
//   scan:  a plain list walked in full every frame;
//   heap:  a binary heap of (due, order), one pop and one push per fire;
//   queue: the engine's TimerQueue, whose timers of one period started in one frame fire as one cohort;
//   calls: the frame's callbacks called from a ready list in firing order, the floor any keeper pays.
// Each keeper plays `frames` frames in a loop of its own per iteration, so none starts on a cache another
// filled. Counters: µs per frame for each, the ratios scan/queue and heap/queue, and queue/calls.
void BM_Timers(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const double period = double(state.range(0)) / 1000.0;
    const int framesPerPeriod = int(period / kFrame + 0.5);
    const int frames = int(state.range(1));
    std::vector<long> counts(kTimers / 100, 0);
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < kTimers; ++i) callbacks.push_back([c = &counts[size_t(i / 100)]] { ++*c; });

    // Timer i is started in frame i % framesPerPeriod + 1 with its period as first delay, as components
    // started over several frames do; every keeper starts with the same dues.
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

    dn::TimerQueue queue;
    for (int f = 0; f < framesPerPeriod; ++f)
        for (int i = f; i < kTimers; i += framesPerPeriod)
            queue.Schedule(nullptr, "Tick", callbacks[size_t(i)], double(kFrame) * (f + 1), period, period,
                           uint64_t(f + 1));

    std::vector<std::vector<std::function<void()>>> ready(static_cast<size_t>(framesPerPeriod));
    for (int i = 0; i < kTimers; ++i) ready[size_t(i % framesPerPeriod)].push_back(callbacks[size_t(i)]);

    // Every keeper goes on from frame framesPerPeriod with its own clock.
    struct Clockwork {
        uint64_t frame;
        double now;
        double microseconds = 0.0;
        long fired = 0;
    };
    Clockwork keepers[4];
    for (Clockwork& k : keepers) k = {uint64_t(framesPerPeriod), double(kFrame) * framesPerPeriod};
    const auto total = [&] {
        long sum = 0;
        for (long c : counts) sum += c;
        return sum;
    };
    const auto play = [&](Clockwork& k, auto&& step) {
        const long before = total();
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            ++k.frame;
            k.now += kFrame;
            step(k.frame, k.now);
        }
        k.microseconds += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        k.fired += total() - before;
    };
    for (auto _ : state) {
        play(keepers[0], [&](uint64_t, double now) {
            const double limit = now + 1e-6;
            for (ScanTimer& t : scan)
                if (t.due <= limit) {
                    t.due += t.period;
                    t.fn();
                }
        });
        play(keepers[1], [&](uint64_t, double now) {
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
        });
        play(keepers[2], [&](uint64_t frame, double now) { queue.Run(now, frame); });
        play(keepers[3], [&](uint64_t frame, double) {
            for (const auto& fn : ready[size_t((frame - 1) % uint64_t(framesPerPeriod))]) fn();
        });
    }
    const double perFrame = double(state.iterations()) * frames;
    const auto us = [&](int k) { return keepers[k].microseconds / perFrame; };
    state.counters["fired/frame"] = double(keepers[2].fired) / perFrame;
    state.counters["scan_us"] = us(0);
    state.counters["heap_us"] = us(1);
    state.counters["queue_us"] = us(2);
    state.counters["calls_us"] = us(3);
    state.counters["scan/queue"] = us(0) / us(2);
    state.counters["heap/queue"] = us(1) / us(2);
    state.counters["queue/calls"] = us(2) / us(3);
    // Every keeper must have fired the same timers, or the comparison means nothing.
    if (keepers[0].fired != keepers[2].fired || keepers[1].fired != keepers[2].fired ||
        keepers[3].fired != keepers[2].fired)
        state.SkipWithError("the keepers fired different numbers of timers");
}
BENCHMARK(BM_Timers)->Args({100, 600})->Args({2000, 600})->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
