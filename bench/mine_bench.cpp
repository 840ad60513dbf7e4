// The mine's logic per frame: the first city's scene with the HUD and the publisher kit, topped up with block
// patterns beside the digger's column until 10,000 or 50,000 pieces are live, while a run drives the digger
// down through its column (a tap every 0.25 s, its heat cleared every frame). One iteration is one whole
// World::Frame at 60 fps: fixed steps with the trigger query, every Update, the timers, routines, tweens and
// the end-of-frame destruction of broken pieces.
//
// BM_FrameGrowth: the same run at 10,000 and at 50,000 pieces in one process, one after the other, and the
// ratio of their mean frames.
//
// BM_MemoryPerPiece: heap bytes a live piece holds (its row in its block, or its object and components once
// touched, its physics record and grid link, and its share of every index), from glibc's count of every byte
// handed out, mmapped blocks included, before and after 50,000 pieces are added and have settled for a
// second of play. /4 adds four patterns a frame, as play spawns them (one per placeholder the digger
// reaches); /0 adds all of them in one frame, so every piece is an object at once before its block keeps it,
// and the World's tables keep the size that took.
//
// BM_DiggerQuery / BM_PlainScan: the digger's trigger query in one physics step among the live pieces,
// against testing the digger's shape against every piece's shape.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/AllComponents.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/mine/BlockResistance.h"
#include "game/mine/GameManager.h"
#include "game/mine/Pieces.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/media/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"
#include "services/BVManager.h"

using namespace deepnib;
using namespace kit;

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.f / 60.f;
constexpr int kPiecesPerPattern = 64;

const char* const kPatterns[] = {"PatternTopsoilSolid", "PatternClayVeined",  "PatternSandHollow",
                                 "PatternChalkSolid",   "PatternSlateVeined", "PatternCoalSolid"};

// Large buffers (the World's slot table, the grid, the timer queue) come from mmap and are counted apart.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The first city, in a World with the systems and the kit the app gives it.
struct MineScene {
    fs::path dir, data;
    dn::PhysicsSystem physics;
    dn::TweenSystem tweens;
    dn::CameraRig rig;
    std::unique_ptr<dn::World> world;
    std::unique_ptr<dn::UISystem> ui;
    int extraPatterns = 0;
    int frame = 0;

    MineScene() {
        dir = fs::temp_directory_path() / ("dn_mine_bench_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        data = dir / "data";
        fs::create_directories(data);
        deepnib::RegisterAllComponents();
        dn::SetLogVerbose(false);
        world = std::make_unique<dn::World>(dn::WorldOptions{DEEPNIB_CONTENT_DIR, data.string(), 7, false});
        ui = std::make_unique<dn::UISystem>(*world);
        world->AddSystem(&physics);
        world->AddSystem(ui.get());
        world->AddSystem(&tweens);
        world->AddSystem(&rig);
        dn::Haptics::Initialize();
        GameData::StartShared(DEEPNIB_CONTENT_DIR);
        BVManager::SetTestBuild(true);
        BVManager::CreateRoot(*world);
        world->LoadSceneNow("LevelUpdate1");
        for (int i = 0; i < 60; ++i) world->Frame(kFrame);
    }
    ~MineScene() {
        world.reset();
        ui.reset();
        EventManager::Reset();
        fs::remove_all(dir);
    }

    // Patterns in columns beside the digger's, 4 units apart, stacked down from the top of the mine.
    void AddPatterns(int count) {
        for (int i = 0; i < count; ++i, ++extraPatterns) {
            const int column = extraPatterns % 40;
            const int layer = extraPatterns / 40;
            const float x = 4.f * float(column % 10 + 1) * (column % 2 ? -1.f : 1.f);
            const float z = 4.f * float(column / 10);
            world->Instantiate(kPatterns[extraPatterns % 6], glm::vec3(x, -2.f - 2.f * float(layer), z),
                               dn::kNoRotation);
        }
    }
    // Pieces as objects and pieces their blocks keep as rows.
    size_t LivePieces() const {
        size_t live = 0;
        world->ForEachOfType<BlockResistance>(
            [&](const BlockResistance& block) { live += size_t(block.PieceCount()); });
        return live;
    }

    void StartRun() {
        EventManager::Broadcast(GameEvent::OnStart);
        GameManager::Instance()->CountTap(5.f);
    }
    // A tap every 0.25 s drives the digger; its heat is cleared before every frame, so the run never ends.
    void Frame() {
        GameManager* run = GameManager::Instance();
        if (++frame % 15 == 0) run->CountTap(5.f);
        run->SetCrashAmount(0.f);
        world->Frame(kFrame);
    }
};

// A run into the column among `target` live pieces: the scene topped up, its patterns started, the digger a
// second into its run. `frames` more frames are then timed one by one with `clock`.
struct MineRun {
    size_t live = 0;
    double perPieceMoney = 0.0, moneyBefore = 0.0, startY = 0.0;
};
MineRun StartMineRun(MineScene& scene, int target) {
    const int have = int(scene.LivePieces());
    scene.AddPatterns(std::max(0, (target - have) / kPiecesPerPattern));
    for (int i = 0; i < 30; ++i) scene.Frame();  // the patterns start and tag their pieces
    scene.StartRun();
    for (int i = 0; i < 60; ++i) scene.Frame();  // into the column
    MineRun run;
    run.live = scene.LivePieces();
    run.startY = scene.world->FindObjectByName("Digger")->transform().position().y;
    const GameData& data = GameData::Shared();
    run.moneyBefore = data.TotalMoney();
    // Every break pays the same here, so the money tells how many pieces broke.
    run.perPieceMoney =
        data.IncomeAt(data.IncomeIndex) * data.x2or4Reward * GameManager::Instance()->LevelIncomeMultiplier;
    return run;
}

void ReportMineRun(benchmark::State& state, const MineScene& scene, const MineRun& run) {
    const GameData& data = GameData::Shared();
    state.counters["live_pieces"] = double(run.live);
    state.counters["pieces_broken"] = (data.TotalMoney() - run.moneyBefore) / run.perPieceMoney;
    state.counters["depth_dug"] =
        run.startY - double(scene.world->FindObjectByName("Digger")->transform().position().y);
}

constexpr int kTimedFrames = 600;

void BM_MineFrame(benchmark::State& state) {
    MineScene scene;
    const MineRun run = StartMineRun(scene, int(state.range(0)));
    for (auto _ : state) scene.Frame();
    ReportMineRun(state, scene, run);
}
BENCHMARK(BM_MineFrame)->Arg(10000)->Arg(50000)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// The same run at 10,000 and at 50,000 pieces, one after the other in this run: the mean frame of each and
// their ratio, which is 1 when no per-frame work grows with the pieces that are only standing there.
void BM_FrameGrowth(benchmark::State& state) {
    double perFrameUs[2] = {0.0, 0.0};
    const int targets[2] = {10000, 50000};
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            MineScene scene;
            const MineRun run = StartMineRun(scene, targets[k]);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kTimedFrames; ++i) scene.Frame();
            perFrameUs[k] =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                kTimedFrames;
            if (k == 1) ReportMineRun(state, scene, run);
        }
    }
    state.counters["frame_us_10k"] = perFrameUs[0];
    state.counters["frame_us_50k"] = perFrameUs[1];
    state.counters["ratio_50k_over_10k"] = perFrameUs[1] / perFrameUs[0];
}
BENCHMARK(BM_FrameGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemoryPerPiece(benchmark::State& state) {
    MineScene scene;
    const int patterns = 50000 / kPiecesPerPattern;
    const int perFrame = state.range(0) > 0 ? int(state.range(0)) : patterns;
    for (auto _ : state) {
        const size_t livedBefore = scene.LivePieces();
        const size_t before = HeapInUse();
        for (int added = 0; added < patterns; added += perFrame) {
            scene.AddPatterns(std::min(perFrame, patterns - added));
            scene.world->Frame(kFrame);
        }
        for (int frame = 0; frame < 60; ++frame) scene.world->Frame(kFrame);
        const size_t after = HeapInUse();
        const size_t added = scene.LivePieces() - livedBefore;
        state.counters["pieces_added"] = double(added);
        state.counters["bytes_per_piece"] = double(after - before) / double(added);
        state.counters["physics_bytes_per_piece"] =
            double(scene.physics.MemoryBytes()) / double(scene.physics.physics().ColliderCount());
    }
}
BENCHMARK(BM_MemoryPerPiece)->Arg(4)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// The digger's pen among the live pieces, moved a little each step as it sinks.
struct QueryScene {
    MineScene scene;
    dn::CapsuleCollider* pen = nullptr;
    std::vector<dn::WorldShape> statics;

    explicit QueryScene(int pieces) {
        scene.AddPatterns(pieces / kPiecesPerPattern);
        // Read while the pieces are still objects: once started, their blocks keep them as rows, with the
        // same colliders.
        for (dn::BoxCollider* box : scene.world->FindAllOfType<dn::BoxCollider>()) {
            if (box->id().IsNull()) continue;
            statics.push_back(dn::MakeWorldShape(box->Shape(), scene.physics.physics().GetPose(box->id())));
        }
        scene.world->Frame(kFrame);
        for (dn::CapsuleCollider* c : scene.world->FindAllOfType<dn::CapsuleCollider>())
            if (!c->id().IsNull()) pen = c;
    }
};

void BM_DiggerQuery(benchmark::State& state) {
    QueryScene q(int(state.range(0)));
    dn::PhysicsWorld& physics = q.scene.physics.physics();
    dn::Pose pose = physics.GetPose(q.pen->id());
    int contacts = 0;
    for (auto _ : state) {
        pose.position.y -= 0.001f;
        physics.SetPose(q.pen->id(), pose);
        physics.Step(0.02f, [&](const dn::TriggerEvent&) { ++contacts; });
    }
    state.counters["colliders"] = double(physics.ColliderCount());
    benchmark::DoNotOptimize(contacts);
}
BENCHMARK(BM_DiggerQuery)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_PlainScan(benchmark::State& state) {
    QueryScene q(int(state.range(0)));
    dn::PhysicsWorld& physics = q.scene.physics.physics();
    dn::Pose pose = physics.GetPose(q.pen->id());
    int contacts = 0;
    for (auto _ : state) {
        pose.position.y -= 0.001f;
        const dn::WorldShape pen = dn::MakeWorldShape(q.pen->Shape(), pose);
        for (const dn::WorldShape& s : q.statics) contacts += dn::Overlap(pen, s);
    }
    state.counters["colliders"] = double(q.statics.size());
    benchmark::DoNotOptimize(contacts);
}
BENCHMARK(BM_PlainScan)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
