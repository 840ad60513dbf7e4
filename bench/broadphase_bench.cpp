// The digger's trigger query among 50,000 static pieces, the engine's grid against Bullet's btDbvtBroadphase.
// The geometry is the game's: pieces 0.5 wide packed four by four by four into 2-unit blocks, a shaft of
// blocks under the pen and the rest in columns beside it, as bench/mine_bench.cpp lays them out; the query is
// the bounds of the first city's pen (0.55 round, 2.2 long) sinking down the shaft a little each step. With
// the third argument the first mine's 30 treasures lie far around the pieces, binned before them.
//
// For each keeper, in one run: building the index of all pieces (Bullet's after optimize()), one query (the
// pieces whose bounds touch the pen's, counted, and checked to be the same for both), taking 2,000
// pieces out, and the query again once the whole shaft is dug out. Counters give the time of each and
// Bullet's time over ours, and how many items the built grid keeps hashed rather than in its dense window.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/StaticGrid.h"
#include "platform/physics/WorldShape.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kPiece = 0.5f;
constexpr int kShaftBlocks = 40;

// Every piece's bounds, block by block.
std::vector<dn::Aabb> GamePieces(int pieces) {
    std::vector<glm::vec3> blocks;
    for (int b = 0; b < kShaftBlocks; ++b) blocks.emplace_back(0.f, -2.f - 2.f * float(b), 0.f);
    for (int extra = 0; int(blocks.size()) * 64 < pieces; ++extra) {
        const int column = extra % 40, layer = extra / 40;
        const float x = 4.f * float(column % 10 + 1) * (column % 2 ? -1.f : 1.f);
        blocks.emplace_back(x, -2.f - 2.f * float(layer), 4.f * float(column / 10));
    }
    std::vector<dn::Aabb> out;
    for (const glm::vec3& centre : blocks)
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                for (int z = 0; z < 4; ++z) {
                    const glm::vec3 c = centre + (glm::vec3(x, y, z) - 1.5f) * kPiece;
                    out.push_back({c - kPiece / 2.f, c + kPiece / 2.f});
                }
    out.resize(size_t(pieces));
    return out;
}

// The first mine's treasures: 30 small items far out around the shaft, which stretch the bounds of what a
// grid holds far beyond the crowd.
void AddTreasures(std::vector<dn::Aabb>& pieces) {
    for (int t = 0; t < 30; ++t) {
        const glm::vec3 c(-60.f + 4.f * float(t), -10.f - 9.f * float(t), t % 2 ? 30.f : -30.f);
        pieces.insert(pieces.begin(), {c - 0.4f, c + 0.4f});
    }
}

// The pen's bounds at step i of its descent through the shaft.
dn::Aabb PenAt(int i) {
    const float y = -1.f - 0.013f * float(i % 4000);
    return {{-0.55f, y, -0.55f}, {0.55f, y + 2.2f, 0.55f}};
}

double Micro(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The engine's broadphase: the grid of the game's physics world over the pieces' bounds.
struct Grid {
    explicit Grid(float cell) : grid(cell) {}
    dn::StaticGrid grid;
    std::vector<dn::Aabb> bounds;

    void Build(const std::vector<dn::Aabb>& pieces) {
        bounds = pieces;
        grid.Reserve(pieces.size());
        for (uint32_t i = 0; i < pieces.size(); ++i)
            grid.Insert(i, (pieces[i].min + pieces[i].max) * 0.5f, (pieces[i].max - pieces[i].min) * 0.5f);
    }
    int Query(const dn::Aabb& box) const {
        // The box by value, so the count's stores cannot be taken to change it and it stays in registers.
        const dn::Aabb query = box;
        const dn::Aabb* all = bounds.data();
        int found = 0;
        grid.ForEachNear(query.min, query.max,
                         [&found, all, query](uint32_t i) { found += int(dn::Intersects(all[i], query)); });
        return found;
    }
    void Remove(uint32_t i) { grid.Remove(i, (bounds[i].min + bounds[i].max) * 0.5f); }
};

struct Counter : btBroadphaseAabbCallback {
    int found = 0;
    bool process(const btBroadphaseProxy*) override {
        ++found;
        return true;
    }
};

struct Bullet {
    btDbvtBroadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;

    static btVector3 V(glm::vec3 v) { return {v.x, v.y, v.z}; }
    void Build(const std::vector<dn::Aabb>& pieces) {
        broadphase.m_deferedcollide = true;  // statics among statics: no pairs to find
        proxies.reserve(pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i)
            proxies.push_back(broadphase.createProxy(V(pieces[i].min), V(pieces[i].max), BOX_SHAPE_PROXYTYPE,
                                                     reinterpret_cast<void*>(i), 1, -1, nullptr));
        broadphase.optimize();
    }
    int Query(const dn::Aabb& box) {
        Counter counter;
        broadphase.aabbTest(V(box.min), V(box.max), counter);
        return counter.found;
    }
    void Remove(uint32_t i) { broadphase.destroyProxy(proxies[i], nullptr); }
};

void BM_Broadphase(benchmark::State& state) {
    const int pieces = int(state.range(0));
    const float cell = float(state.range(1)) / 100.f;
    std::vector<dn::Aabb> all = GamePieces(pieces);
    if (state.range(2)) AddTreasures(all);  // binned first, as the scene's treasures are
    // The pieces a digger breaks first: those down the shaft.
    std::vector<uint32_t> removed;
    const uint32_t firstPiece = state.range(2) ? 30 : 0;
    for (uint32_t i = firstPiece; i < firstPiece + 2000 && i < all.size(); ++i) removed.push_back(i);
    // Then the rest of the shaft, so the pen sinks through a column dug out.
    std::vector<uint32_t> restOfShaft;
    for (uint32_t i = firstPiece + 2000; i < firstPiece + kShaftBlocks * 64 && i < all.size(); ++i)
        restOfShaft.push_back(i);
    constexpr int kQueries = 20000;

    double buildOurs = 0, buildBullet = 0, queryOurs = 0, queryBullet = 0, removeOurs = 0, removeBullet = 0;
    long foundOurs = 0, foundBullet = 0, dugOurs = 0, dugBullet = 0;
    double dugQueryOurs = 0, dugQueryBullet = 0;
    std::size_t hashed = 0;
    for (auto _ : state) {
        Grid grid(cell);
        Bullet bullet;
        auto a = Clock::now();
        grid.Build(all);
        hashed = grid.grid.HashedCount();
        auto b = Clock::now();
        bullet.Build(all);
        auto c = Clock::now();
        buildOurs += Micro(b - a);
        buildBullet += Micro(c - b);

        a = Clock::now();
        for (int i = 0; i < kQueries; ++i) foundOurs += grid.Query(PenAt(i));
        b = Clock::now();
        for (int i = 0; i < kQueries; ++i) foundBullet += bullet.Query(PenAt(i));
        c = Clock::now();
        queryOurs += Micro(b - a);
        queryBullet += Micro(c - b);

        a = Clock::now();
        for (uint32_t i : removed) grid.Remove(i);
        b = Clock::now();
        for (uint32_t i : removed) bullet.Remove(i);
        c = Clock::now();
        removeOurs += Micro(b - a);
        removeBullet += Micro(c - b);

        for (uint32_t i : restOfShaft) {
            grid.Remove(i);
            bullet.Remove(i);
        }
        a = Clock::now();
        for (int i = 0; i < kQueries; ++i) dugOurs += grid.Query(PenAt(i));
        b = Clock::now();
        for (int i = 0; i < kQueries; ++i) dugBullet += bullet.Query(PenAt(i));
        c = Clock::now();
        dugQueryOurs += Micro(b - a);
        dugQueryBullet += Micro(c - b);
    }
    const double n = double(state.iterations());
    if (foundOurs != foundBullet || dugOurs != dugBullet)
        state.SkipWithError("the grid and Bullet found different pieces");
    state.counters["pieces_per_query"] = double(foundOurs) / (n * kQueries);
    state.counters["hashed"] = double(hashed);
    state.counters["build_ms"] = buildOurs / n / 1000.0;
    state.counters["bullet_build_ms"] = buildBullet / n / 1000.0;
    state.counters["build_x"] = buildBullet / buildOurs;
    state.counters["query_ns"] = queryOurs / n / kQueries * 1000.0;
    state.counters["bullet_query_ns"] = queryBullet / n / kQueries * 1000.0;
    state.counters["query_x"] = queryBullet / queryOurs;
    state.counters["remove_ns"] = removeOurs / n / double(removed.size()) * 1000.0;
    state.counters["bullet_remove_ns"] = removeBullet / n / double(removed.size()) * 1000.0;
    state.counters["remove_x"] = removeBullet / removeOurs;
    state.counters["dug_query_ns"] = dugQueryOurs / n / kQueries * 1000.0;
    state.counters["bullet_dug_query_ns"] = dugQueryBullet / n / kQueries * 1000.0;
    state.counters["dug_query_x"] = dugQueryBullet / dugQueryOurs;
}
// Arguments: pieces, the grid's cell in hundredths, and whether the first mine's treasures lie around them.
BENCHMARK(BM_Broadphase)
    ->Args({50000, 25, 0})
    ->Args({50000, 50, 0})
    ->Args({2700, 50, 1})
    ->Args({50000, 50, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
