// Trigger physics per fixed step: a digger-sized capsule sinking through a block of static unit pieces
// (scaled to 0.25 and touching, as in a mine block), against a plain scan of every collider; ray casts; bytes
// per collider. Arguments: piece count, then grid cell size in thousandths.

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

// Every heap allocation in the program is counted, so the step benchmarks can show that a step makes none.
#include "bench/AllocationCounter.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using deepnib::bench::AllocationCount;

constexpr float kPiece = 0.25f;
constexpr int kWide = 20;         // pieces across x and z
constexpr float kDescent = 0.1f;  // per step: a fast dig at 50 steps a second
constexpr float kTop = 1.0f;      // the digger starts above the block...
constexpr float kTurn = -5.0f;  // ...and starts again from there at this depth, inside even the smaller block
constexpr float kDiggerRadius = 0.4f;
constexpr float kDiggerHeight = 1.6f;
constexpr int kWarmUpSteps =
    20;  // steps of a new world in which its buffers may still grow: 2 units of digging

// The block of pieces, top at y = 0, and the digger above it.
struct Mine {
    std::unique_ptr<dn::PhysicsWorld> world;
    dn::ColliderId digger;
    std::vector<dn::ColliderId> pieces;
    int count;
    float depth = kTop;
    float spin = 0.0f;
    int steps = 0;

    Mine(int count, float cellSize)
        : world(std::make_unique<dn::PhysicsWorld>(dn::PhysicsSettings{cellSize})), count(count) {
        Fill();
        dn::ColliderDesc desc;
        desc.shape = dn::ShapeDesc::Capsule(glm::vec3(0), kDiggerRadius, kDiggerHeight, 1);
        desc.pose.position = glm::vec3(0.1f, depth, 0.05f);
        desc.motion = dn::Motion::Moving;
        digger = world->AddCollider(desc);
    }

    // Puts back every piece, in the same world, so its buffers carry over as they would in a long game.
    void Fill() {
        for (dn::ColliderId id : pieces) {
            if (world->IsAlive(id)) world->RemoveCollider(id);
        }
        pieces.clear();
        int layers = count / (kWide * kWide);
        for (int y = 0; y < layers; ++y) {
            for (int x = 0; x < kWide; ++x) {
                for (int z = 0; z < kWide; ++z) {
                    dn::ColliderDesc desc;
                    desc.shape = dn::ShapeDesc::Box(glm::vec3(0), glm::vec3(0.5f));
                    desc.pose.position = glm::vec3(static_cast<float>(x - kWide / 2) * kPiece,
                                                   -(static_cast<float>(y) + 0.5f) * kPiece,
                                                   static_cast<float>(z - kWide / 2) * kPiece);
                    desc.pose.scale = glm::vec3(kPiece);
                    desc.user = pieces.size() + 1;
                    pieces.push_back(world->AddCollider(desc));
                }
            }
        }
    }

    // Sinks and spins the digger one step; false once it has reached the turning depth.
    bool Advance() {
        depth -= kDescent;
        spin += 0.3f;
        world->SetPose(digger, dn::Pose{glm::vec3(0.1f, depth, 0.05f),
                                        glm::angleAxis(spin, glm::vec3(0, 1, 0)), glm::vec3(1)});
        return depth > kTurn;
    }
};

float CellSize(const benchmark::State& state) {
    return static_cast<float>(state.range(1)) / 1000.0f;
}

void StepThroughBlock(benchmark::State& state, bool dig) {
    int count = static_cast<int>(state.range(0));
    auto mine = std::make_unique<Mine>(count, CellSize(state));
    long events = 0;
    long steps = 0;
    long allocations = 0;
    long countedSteps = 0;
    for (auto _ : state) {
        if (!mine->Advance()) {
            // A dug block is filled again off the clock; a passed one is simply entered again from the top.
            state.PauseTiming();
            if (dig) mine->Fill();
            mine->depth = kTop;
            state.ResumeTiming();
        }
        long before = AllocationCount();
        dn::PhysicsWorld& world = *mine->world;
        world.Step(0.02f, [&](const dn::TriggerEvent& e) {
            ++events;
            if (dig && e.kind == dn::TriggerEventKind::Enter) world.RemoveCollider(e.b);
        });
        if (++mine->steps > kWarmUpSteps) {
            allocations += AllocationCount() - before;
            ++countedSteps;
        }
        ++steps;
    }
    state.counters["events_per_step"] = static_cast<double>(events) / static_cast<double>(steps);
    state.counters["steady_allocs_per_step"] =
        countedSteps ? static_cast<double>(allocations) / static_cast<double>(countedSteps) : 0.0;
    state.counters["bytes_per_collider"] =
        static_cast<double>(mine->world->MemoryBytes()) / static_cast<double>(mine->world->ColliderCount());
}

void BM_StepDiggerPassing(benchmark::State& state) {
    StepThroughBlock(state, false);
}
void BM_StepDiggerDigging(benchmark::State& state) {
    StepThroughBlock(state, true);
}

// What a step would cost without the grid: every collider's overlap with the digger, with shapes and bounds
// already placed, which is the cheapest a scan can be.
void BM_PlainScanAllColliders(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    Mine mine(count, CellSize(state));
    std::vector<dn::WorldShape> shapes;
    std::vector<dn::Aabb> bounds;
    dn::ShapeDesc piece = dn::ShapeDesc::Box(glm::vec3(0), glm::vec3(0.5f));
    for (dn::ColliderId id : mine.pieces) {
        shapes.push_back(dn::MakeWorldShape(piece, mine.world->GetPose(id)));
        bounds.push_back(dn::Bounds(shapes.back()));
    }
    dn::ShapeDesc digger = dn::ShapeDesc::Capsule(glm::vec3(0), kDiggerRadius, kDiggerHeight, 1);
    long hits = 0;
    long steps = 0;
    for (auto _ : state) {
        if (!mine.Advance()) mine.depth = kTop;
        dn::WorldShape shape = dn::MakeWorldShape(digger, mine.world->GetPose(mine.digger));
        dn::Aabb box = dn::Bounds(shape);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            if (dn::Intersects(box, bounds[i]) && dn::Overlap(shape, shapes[i])) ++hits;
        }
        benchmark::DoNotOptimize(hits);
        ++steps;
    }
    state.counters["contacts_per_step"] = static_cast<double>(hits) / static_cast<double>(steps);
}

// A world sized in advance holds no growth slack.
void BM_BytesPerColliderReserved(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    double bytes = 0;
    for (auto _ : state) {
        dn::PhysicsWorld world(dn::PhysicsSettings{CellSize(state)});
        world.Reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            dn::ColliderDesc desc;
            desc.shape = dn::ShapeDesc::Box(glm::vec3(0), glm::vec3(0.5f));
            desc.pose.position =
                glm::vec3(static_cast<float>(i % kWide), static_cast<float>(-(i / (kWide * kWide))),
                          static_cast<float>(i / kWide % kWide)) *
                kPiece;
            desc.pose.scale = glm::vec3(kPiece);
            world.AddCollider(desc);
        }
        bytes = static_cast<double>(world.MemoryBytes()) / static_cast<double>(count);
    }
    state.counters["bytes_per_collider"] = bytes;
}

// A ray straight down onto the block stops at the first piece; one down a dug shaft walks every cell to the
// bottom, the dearest case.
void RaycastDown(benchmark::State& state, bool shaft) {
    Mine mine(static_cast<int>(state.range(0)), CellSize(state));
    if (shaft) {
        for (dn::ColliderId id : mine.pieces) {
            glm::vec3 p = mine.world->GetPose(id).position;
            if (p.x * p.x + p.z * p.z < 0.5f * 0.5f) mine.world->RemoveCollider(id);
        }
    }
    mine.world->SetEnabled(mine.digger, false);
    long hits = 0;
    for (auto _ : state) {
        std::optional<dn::RaycastHit> hit =
            mine.world->Raycast(glm::vec3(0.01f, 2, 0.02f), glm::vec3(0, -1, 0), INFINITY);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_RaycastOntoBlock(benchmark::State& state) {
    RaycastDown(state, false);
}
void BM_RaycastDownDugShaft(benchmark::State& state) {
    RaycastDown(state, true);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int cell : {250, 500}) {
        for (int count : {10000, 50000}) b->Args({count, cell});
    }
}

BENCHMARK(BM_StepDiggerPassing)->Apply(Sizes);
BENCHMARK(BM_StepDiggerDigging)->Apply(Sizes);
BENCHMARK(BM_PlainScanAllColliders)->Args({10000, 250})->Args({50000, 250});
BENCHMARK(BM_BytesPerColliderReserved)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_RaycastOntoBlock)->Apply(Sizes);
BENCHMARK(BM_RaycastDownDugShaft)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
