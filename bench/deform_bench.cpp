// The clay dent: one MeshDeformer::Deform with the game's values (radius 0.5 in rings of 0.05) on an
// icosphere of subdivision 4 (2,562 vertices) and 5 (10,242), normals recomputed and the collider re-baked
// in the call, as a mound does with both switches on. The baseline, timed in the same loop, is the least any
// dent must do: carry every vertex to the world and measure its distance to the finger. Counters: ms per
// call, ns per vertex for both, their ratio, and the vertices a call dents. Target: ≤ 0.25 ms a call on the
// 10,242-vertex mesh, on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "game/mine/MeshDeformer.h"
#include "platform/Mesh.h"
#include "platform/MeshFilter.h"
#include "platform/World.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSystem.h"

using namespace deepnib;

namespace {

// Every vertex to the world and its distance to the point; the sum keeps the work observable.
__attribute__((noinline)) float VisitEveryVertex(const std::vector<glm::vec3>& vertices,
                                                 const glm::mat4& toWorld, glm::vec3 point) {
    float sum = 0.f;
    for (const glm::vec3& v : vertices) sum += glm::distance(point, glm::vec3(toWorld * glm::vec4(v, 1.f)));
    return sum;
}

void BM_Deform(benchmark::State& state) {
    dn::PhysicsSystem physics;
    dn::World world({"", "", 1, false});
    world.AddSystem(&physics);
    dn::GameObject* mound = world.CreateObject("Mound");
    mound->transform().SetLocalScale({2.f, 1.2f, 2.f});
    mound->AddComponent<dn::MeshFilter>()->subdivisions = int(state.range(0));
    mound->AddComponent<dn::MeshCollider>();
    auto* deformer = mound->AddComponent<MeshDeformer>();
    deformer->recalculateNormals = true;
    deformer->collisionDetection = true;
    const glm::vec3 top(0.f, 0.6f, 0.f);
    const std::size_t vertices = deformer->vertices.size();

    double deformNs = 0.0, visitNs = 0.0;
    int dented = 0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        dented += deformer->Deform(top, 0.5f, 0.05f, -0.1f, -0.01f, {0.f, 1.f, 0.f});
        const auto b = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            VisitEveryVertex(deformer->vertices, mound->transform().localToWorld(), top));
        const auto c = std::chrono::steady_clock::now();
        deformNs += std::chrono::duration<double, std::nano>(b - a).count();
        visitNs += std::chrono::duration<double, std::nano>(c - b).count();
    }
    const double calls = double(state.iterations());
    state.counters["vertices"] = double(vertices);
    state.counters["ms_per_call"] = deformNs / calls / 1e6;
    state.counters["ns_per_vertex"] = deformNs / calls / double(vertices);
    state.counters["baseline_ns_per_vertex"] = visitNs / calls / double(vertices);
    state.counters["ratio"] = deformNs / visitNs;
    state.counters["dented"] = double(deformer->collectableVert.size());
    benchmark::DoNotOptimize(dented);
}
BENCHMARK(BM_Deform)->Arg(4)->Arg(5)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
