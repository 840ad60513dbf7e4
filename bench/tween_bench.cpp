// Tween update cost: 10,000 live position tweens advanced once a frame, and the heap allocations an Update
// makes once the pool has settled (there must be none). Allocations are counted by replacing the global
// operator new.

#include <vector>

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "platform/tween/TweenManager.h"

namespace {

using deepnib::bench::AllocationCount;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.f / 60.f;

struct Objects {
    std::vector<glm::vec3> positions;
    std::vector<bool> alive;
};

// Each tween moves one object back and forth forever, bound to the object's alive flag like a scene tween.
void Populate(dn::TweenManager& tweens, Objects& objects, dn::Ease ease) {
    objects.positions.assign(kTweens, glm::vec3(0.f));
    objects.alive.assign(kTweens, true);
    for (int i = 0; i < kTweens; ++i) {
        glm::vec3* p = &objects.positions[static_cast<std::size_t>(i)];
        const float fi = static_cast<float>(i);
        tweens.To<glm::vec3>([p] { return *p; }, [p](const glm::vec3& v) { *p = v; }, glm::vec3(fi, 2.f, -fi),
                             0.5f + static_cast<float>(i % 7) * 0.25f,
                             {.ease = ease,
                              .delay = static_cast<float>(i % 5) * 0.1f,
                              .loops = -1,
                              .loopKind = dn::LoopKind::Yoyo,
                              .targetKey = static_cast<std::uint64_t>(i) + 1,
                              .alive = [&objects, i] {
                                  return static_cast<bool>(objects.alive[static_cast<std::size_t>(i)]);
                              }});
    }
}

void BM_UpdatePositionTweens(benchmark::State& state) {
    const auto ease = static_cast<dn::Ease>(state.range(0));
    dn::TweenManager tweens;
    Objects objects;
    Populate(tweens, objects, ease);
    for (int i = 0; i < 120; ++i) tweens.Update(kFrame, kFrame);  // every tween past its delay and started

    const long before = AllocationCount();
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(objects.positions.data());
        benchmark::ClobberMemory();
    }
    const long allocations = AllocationCount() - before;

    state.SetLabel(dn::EaseName(ease));
    state.SetItemsProcessed(state.iterations() * kTweens);
    // Seconds per tween, printed with an SI prefix ("30n" is 30 ns).
    state.counters["time_per_tween"] = benchmark::Counter(
        kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("Update allocated in steady state");
    if (tweens.ActiveCount() != kTweens) state.SkipWithError("tweens were lost");
}
BENCHMARK(BM_UpdatePositionTweens)
    ->Arg(static_cast<int>(dn::Ease::OutQuad))
    ->Arg(static_cast<int>(dn::Ease::Linear))
    ->Arg(static_cast<int>(dn::Ease::OutElastic))
    ->Unit(benchmark::kMicrosecond);

// Churn: a tenth of the objects die and are replaced every frame, so tweens are killed, recycled and
// recreated. Creating a tween may allocate inside std::function for large captures; Update itself must not.
void Replace(dn::TweenManager& tweens, Objects& objects, int& next) {
    for (int k = 0; k < kTweens / 10; ++k, next = (next + 1) % kTweens) {
        const auto i = static_cast<std::size_t>(next);
        tweens.KillAll(i + 1);
        glm::vec3* p = &objects.positions[i];
        tweens.To<glm::vec3>([p] { return *p; }, [p](const glm::vec3& v) { *p = v; }, glm::vec3(1.f), 1.f,
                             {.loops = -1, .loopKind = dn::LoopKind::Yoyo, .targetKey = i + 1});
    }
}

void BM_UpdateWithChurn(benchmark::State& state) {
    dn::TweenManager tweens;
    Objects objects;
    Populate(tweens, objects, dn::Ease::OutQuad);
    int next = 0;
    for (int i = 0; i < 120; ++i) {  // until the pool and its lists have grown to what the churn needs
        Replace(tweens, objects, next);
        tweens.Update(kFrame, kFrame);
    }
    long updateAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Replace(tweens, objects, next);
        state.ResumeTiming();
        const long before = AllocationCount();
        tweens.Update(kFrame, kFrame);
        updateAllocations += AllocationCount() - before;
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(updateAllocations) / static_cast<double>(state.iterations()));
    state.counters["pool"] = benchmark::Counter(static_cast<double>(tweens.PoolSize()));
    if (updateAllocations != 0) state.SkipWithError("Update allocated in steady state");
}
BENCHMARK(BM_UpdateWithChurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
