// Broadcast cost against a plain loop of virtual calls over the same targets, and heap allocations per
// broadcast (global operator new is counted in this program).
//
// The baseline must stay a real virtual call: with one implementation in sight the compiler calls it
// directly (or inlines it behind a type check), which is no fair match for a broadcast. So the targets are
// of two classes, mixed at run time, and this file is built without devirtualisation (bench/CMakeLists.txt);
// `objdump -d --no-show-raw-insn event_bench | grep -A30 VirtualLoop` shows the indirect `call *`.
// BM_PerHandler times both over 1,000 targets in one run and prints the ratio per handler; BM_OneHandler
// does the same for a single handler, where the bus's fixed cost shows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "game/core/EventManager.h"
#include "platform/World.h"

using namespace deepnib;

namespace {

using deepnib::bench::AllocationCount;

struct Digger {
    virtual ~Digger() = default;
    virtual void Dig() = 0;
};

class Target : public dn::Component, public Digger {
  public:
    void OnDig() { ++digs; }
    void Dig() override { ++digs; }
    long digs = 0;
};

// A second implementation, so no call site sees only one.
class OtherTarget : public Target {
  public:
    void Dig() override { digs += 2; }
};

struct Scene {
    explicit Scene(int count) : world(dn::WorldOptions{DEEPNIB_CONTENT_DIR, "", 1, false}) {
        EventManager::Reset();
        for (int i = 0; i < count; ++i) {
            dn::GameObject* o = world.CreateObject("Target");
            Target* t = (i % 3 == 2) ? static_cast<Target*>(o->AddComponent<OtherTarget>())
                                     : o->AddComponent<Target>();
            targets.push_back(t);
            EventManager::AddHandler(GameEvent::OnDig, Handler::Of<&Target::OnDig>(t));
        }
    }
    ~Scene() { EventManager::Reset(); }
    dn::World world;
    std::vector<Digger*> targets;
};

void BM_Broadcast(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    const long before = AllocationCount();
    for (auto _ : state) EventManager::Broadcast(GameEvent::OnDig);
    state.counters["allocs/broadcast"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Broadcast)->Arg(1)->Arg(10)->Arg(1000);

void BM_BroadcastOneValue(benchmark::State& state) {
    Scene scene(0);
    struct Loot : dn::Component {
        void OnMineLootBar(const EventValue& v) { sum += v.AsInt(); }
        long sum = 0;
    };
    for (int i = 0; i < state.range(0); ++i) {
        auto* l = scene.world.CreateObject("Loot")->AddComponent<Loot>();
        EventManager::AddHandler(GameEvent::OnMineLootBar, ValueHandler::Of<&Loot::OnMineLootBar>(l));
    }
    const long before = AllocationCount();
    for (auto _ : state) EventManager::Broadcast(GameEvent::OnMineLootBar, 3);
    state.counters["allocs/broadcast"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BroadcastOneValue)->Arg(1)->Arg(10)->Arg(1000);

void BM_VirtualLoop(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    const std::vector<Digger*>& targets = scene.targets;
    for (auto _ : state) {
        for (Digger* d : targets) d->Dig();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VirtualLoop)->Arg(1)->Arg(10)->Arg(1000);

// Times `rounds` broadcasts of OnDig against `rounds` of `virtualRound` (the same targets' calls) in one
// run, and prints nanoseconds per handler and per call and their ratio.
template <class VirtualRound>
void AgainstVirtual(benchmark::State& state, const Scene& scene, int rounds, VirtualRound virtualRound) {
    double broadcastNs = 0.0, virtualNs = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto a = Clock::now();
        for (int r = 0; r < rounds; ++r) EventManager::Broadcast(GameEvent::OnDig);
        const auto b = Clock::now();
        for (int r = 0; r < rounds; ++r) {
            virtualRound();
            benchmark::ClobberMemory();
        }
        const auto c = Clock::now();
        broadcastNs += std::chrono::duration<double, std::nano>(b - a).count();
        virtualNs += std::chrono::duration<double, std::nano>(c - b).count();
    }
    const double calls = double(state.iterations()) * rounds * double(scene.targets.size());
    state.counters["broadcast_ns_per_handler"] = broadcastNs / calls;
    state.counters["virtual_ns_per_call"] = virtualNs / calls;
    state.counters["ratio"] = broadcastNs / virtualNs;
}

// Over the same 1,000 targets: the cost per handler.
void BM_PerHandler(benchmark::State& state) {
    const Scene scene(1000);
    AgainstVirtual(state, scene, 2000, [&scene] {
        for (Digger* d : scene.targets) d->Dig();
    });
}
BENCHMARK(BM_PerHandler)->Iterations(5)->Unit(benchmark::kMillisecond);

// One handler against one virtual call on its target (no loop round it): the bus's fixed cost.
void BM_OneHandler(benchmark::State& state) {
    const Scene scene(1);
    Digger* const target = scene.targets.front();
    AgainstVirtual(state, scene, 2'000'000, [target] { target->Dig(); });
}
BENCHMARK(BM_OneHandler)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
