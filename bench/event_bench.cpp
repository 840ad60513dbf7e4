// Broadcast cost against a plain loop of virtual calls over the same targets, and heap allocations per
// broadcast (global operator new is counted in this program).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "game/core/EventManager.h"
#include "platform/World.h"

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

struct Scene {
    explicit Scene(int count) : world(dn::WorldOptions{DEEPNIB_CONTENT_DIR, "", 1, false}) {
        EventManager::Reset();
        for (int i = 0; i < count; ++i) {
            Target* t = world.CreateObject("Target")->AddComponent<Target>();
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

}  // namespace

BENCHMARK_MAIN();
