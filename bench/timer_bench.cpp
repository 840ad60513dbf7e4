// 50,000 repeating timers on a World running at 60 frames a second: the cost of one frame, against a frame
// that scans every timer for the ones that are due. The argument is the period in milliseconds: 100 (a sixth
// of the timers fire each frame) and 2000 (one in 120).
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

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

// The same timers kept in a plain list that is walked in full every frame.
void BM_ScanEveryTimer(benchmark::State& state) {
    struct Timer {
        double due;
        double period;
        std::function<void()> fn;
    };
    const float period = float(state.range(0)) / 1000.f;
    long ticks = 0;
    std::vector<Timer> timers;
    const int framesPerPeriod = int(period / kFrame + 0.5f);
    for (int i = 0; i < kTimers; ++i)
        timers.push_back({double(kFrame) * (i % framesPerPeriod) + period, period, [&ticks] { ++ticks; }});
    double now = 0.0;
    for (int f = 0; f < framesPerPeriod; ++f) {
        now += kFrame;
        for (Timer& t : timers)
            if (t.due <= now + 1e-6) {
                t.due += t.period;
                t.fn();
            }
    }
    const long before = ticks;
    for (auto _ : state) {
        now += kFrame;
        for (Timer& t : timers)
            if (t.due <= now + 1e-6) {
                t.due += t.period;
                t.fn();
            }
    }
    state.counters["fired/frame"] = benchmark::Counter(double(ticks - before) / double(state.iterations()));
}
BENCHMARK(BM_ScanEveryTimer)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
