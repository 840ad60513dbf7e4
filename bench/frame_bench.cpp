// Frame cost of the windowed game on the machine's GL driver (Mesa's llvmpipe in CI) at 540 x 960, deep in
// the mine: a mid-game save (a pen four sizes up, stamina and income upgraded) digs three runs down the
// shaft, and the benchmarks measure while the third run cuts on, 25 m and more below the surface. Every
// frame is waited for (glFinish), so the time includes the GPU's work: the whole frame as the window runs
// it (game step, scene filmed, the last frame waited for and shown, this one drawn while the next step
// goes on), the filming alone and the drawing alone. Counters: live pieces, mesh instances
// in the scene and drawn after culling (with the packed cubes' faces drawn and the cubes whose every face in
// sight is covered), draw calls, billboards, interface quads, heap allocations per frame
// (the GL driver's own count too), and the whole frame's phases in wall time: the game's step, filming,
// the draw calls, and waiting for the GPU to finish the frame before.
//
// BM_WholeFrame/top_up:50000: the same, with the mine topped up to 50,000 live pieces by block patterns in
// columns beside the digger's, stacked down from the top of the mine past the digger's depth.
//
// BM_CityFrame: the first city with every site half built and the new zone open, the car driving up the
// avenue at half speed under the top view, outlines on, the city's HUD and the stick showing.
//
// BM_PeakMemory plays a new player's first minute twice more, each in a fresh process of this program
// (peak memory is a whole process's): once in a window and once headless, and reports VmHWM of each.
//
// DEEPNIB_BENCH_SHOTS=DIR keeps a PNG of what each mine benchmark draws, as DIR/<livePieces>.png.
//
// Runs headless by default: SDL_VIDEODRIVER=offscreen and LIBGL_ALWAYS_SOFTWARE=1 unless set already; on
// two cores unless DEEPNIB_BENCH_CORES says otherwise (bench/BenchCores.h).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/SceneView.h"
#include "app/WindowRunner.h"
#include "app/core/GameApp.h"
#include "app/core/Script.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchCores.h"
#include "game/mine/BlockResistance.h"
#include "game/mine/Pieces.h"
#include "game/mine/PlayerController.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

using namespace deepnib;

namespace {

namespace fs = std::filesystem;

// A new player's first minute: dig, overheat and fly home, dig again, deeper each time.
constexpr const char* kFirstMinute =
    "wait 1\n"
    "tap 6 14\n"
    "wait 4\n"
    "tap 6 14\n"
    "wait 4\n"
    "tap 7 23\n";

// Three long runs of the mid-game pen; the last one is still cutting when the script ends.
constexpr const char* kDeepRuns =
    "wait 2\n"
    "tap 6 6\n"
    "wait 8\n"
    "tap 6 6\n"
    "wait 8\n"
    "tap 6 5\n";

std::vector<deepnib::ScriptCommand> Script(const char* text) {
    std::string error;
    auto script = deepnib::ParseScript(text, true, error);
    if (!script) {
        std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        std::exit(2);
    }
    return *script;
}

deepnib::AppOptions Options(bool headless, const std::string& tag) {
    deepnib::AppOptions options;
    options.headless = headless;
    options.contentDir = DEEPNIB_CONTENT_DIR;
    options.dataDir =
        (fs::temp_directory_path() / ("dn_frame_bench_" + tag + std::to_string(::getpid()))).string();
    fs::remove_all(options.dataDir);
    fs::create_directories(options.dataDir);
    options.seed = 7;
    options.seedGiven = true;
    return options;
}

// A save of a player some way into the game, written where the game will read it at start.
void WriteMidGameSave(const std::string& dataDir) {
    nlohmann::json record = nlohmann::json::parse(std::ifstream(DEEPNIB_CONTENT_DIR "/config/GameData.json"));
    record["totalMoney"] = 25000;
    record["PowerUpIndex"] = 4;
    record["penIndex"] = 4;
    record["StaminaIndex"] = 10;
    record["IncomeIndex"] = 8;
    std::ofstream(dataDir + "/GameData.txt") << record.dump();
}

long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

const char* const kPatterns[] = {"PatternTopsoilSolid", "PatternClayVeined",  "PatternSandHollow",
                                 "PatternChalkSolid",   "PatternSlateVeined", "PatternCoalSolid"};

// The first city with every site's boxes half full and the zone paid, and a player with material to spare.
void WriteHalfBuiltCitySave(const std::string& dataDir) {
    nlohmann::json record = nlohmann::json::parse(std::ifstream(DEEPNIB_CONTENT_DIR "/config/GameData.json"));
    const nlohmann::json scene =
        nlohmann::json::parse(std::ifstream(DEEPNIB_CONTENT_DIR "/scenes/LevelUpdate1.json"));
    auto& counts = record["levels"][0]["BuildingCount"];
    for (const nlohmann::json& object : scene["objects"]) {
        const std::string name = object.value("name", "");
        if (name.rfind("Building", 0) != 0) continue;
        const int site = std::stoi(name.substr(8)) - 1;
        int box = 0;
        for (const nlohmann::json& child : object.value("children", nlohmann::json::array()))
            for (const nlohmann::json& c : child.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "RequiredBox")
                    counts[site]["BuildingCount"][box++] = c.at("DefaultCount").get<int>() / 2;
    }
    for (auto& stock : record["MinesAmount"]) stock = 0;
    record["MinesAmount"][0] = 200;  // shows the city button
    record["NewZoneCost"] = 0;
    record["NewAreaAvailable"] = true;
    std::ofstream(dataDir + "/GameData.txt") << record.dump();
}

constexpr const char* kIntoTheCity =
    "ads nofill\nreview error\ndate 2027-03-05\nwait 1\npress CityViewButton\nwait 2\npress DailyRewardExit\n"
    "wait 2.5\n";

// What a benchmark films: the mid-game mine dug deep, or the half-built city with the car on the move.
enum class Place { DeepMine, HalfBuiltCity };

// The game in a window, filmed and drawn by the benchmark's own hand.
struct FilmedGame {
    explicit FilmedGame(benchmark::State& state, int livePieces = 0, Place place = Place::DeepMine)
        : options(Options(false, "frame")), app(Prepared(options, place)) {
        std::string error;
        if (!window.Open() || !renderer.Init()) {
            state.SkipWithError(
                "no OpenGL 3.3 context (set SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1)");
            return;
        }
        if (!app.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        view = std::make_unique<deepnib::SceneView>(app.world(), app.ui());
        app.SetFrameRunner([this] { app.Frame(1.f / 60.f); });
        deepnib::RunScript(Script(place == Place::DeepMine ? kDeepRuns : kIntoTheCity), app);
        if (place == Place::HalfBuiltCity) {
            // The stick held half way up for the whole benchmark: the car drives up the avenue.
            app.PointerDown(540.f, 1170.f);
            app.PointerMove(540.f, 1100.f);
        }
        app.SetFrameRunner({});
        TopUp(livePieces);
        // Warm up: lists reach their size, glyphs are cut, the driver compiles its shader variants.
        for (int i = 0; i < 10; ++i) Frame();
        if (const char* shots = std::getenv("DEEPNIB_BENCH_SHOTS")) {
            renderer.Draw(view->Build(), window.GetCanvas());
            dn::Screenshot::Capture(window.GetDrawableSize())
                .WritePng(std::string(shots) + "/" + std::to_string(LivePieces()) + ".png");
        }
        frames = 0;
        for (auto& phase : phases) phase = {};
        ready = true;
    }
    ~FilmedGame() {
        if (ready) app.Quit();
    }

    // Pieces as objects and pieces their blocks keep as rows.
    int LivePieces() {
        int live = 0;
        app.world().ForEachOfType<BlockResistance>(
            [&](const BlockResistance& block) { live += block.PieceCount(); });
        return live;
    }

    // Patterns of 64 pieces in columns 4 units apart on both sides of the digger's, rows 2 units apart.
    void TopUp(int livePieces) {
        for (int added = 0, have = LivePieces(); have < livePieces; have += 64, ++added) {
            const int column = added % 40;
            const int layer = added / 40;
            const float x = 4.f * float(column % 10 + 1) * (column % 2 ? -1.f : 1.f);
            const float z = 4.f * float(column / 10);
            app.world().Instantiate(kPatterns[added % 6], glm::vec3(x, -2.f - 2.f * float(layer), z),
                                    dn::kNoRotation);
        }
    }

    void Frame() {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        app.Frame(1.f / 60.f);
        const Clock::time_point stepped = Clock::now();
        const dn::RenderFrame& frame = view->Build();
        const Clock::time_point filmed = Clock::now();
        // As the window runs it: the frame drawn last time is waited for and shown, then this one is drawn
        // while the next step goes on.
        if (framePending) {
            glFinish();
            window.Present();
        }
        const Clock::time_point shown = Clock::now();
        renderer.Draw(frame, window.GetCanvas());
        framePending = true;
        const Clock::time_point submitted = Clock::now();
        phases[0] += stepped - start;
        phases[1] += filmed - stepped;
        phases[2] += submitted - shown;
        phases[3] += shown - filmed;
        ++frames;
    }

    void Report(benchmark::State& state, long allocations) {
        if (frames > 0) {
            const char* names[4] = {"step_ms", "film_ms", "submit_ms", "gpu_wait_ms"};
            for (int i = 0; i < 4; ++i)
                state.counters[names[i]] =
                    std::chrono::duration<double, std::milli>(phases[i]).count() / double(frames);
        }
        const dn::RenderStats& stats = renderer.GetStats();
        state.counters["live_pieces"] = LivePieces();
        state.counters["pieces"] = stats.instancesSubmitted;
        state.counters["drawn"] = stats.instancesDrawn;
        state.counters["faces"] = stats.facesDrawn;
        state.counters["cubes_hidden"] = stats.cubesHidden;
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["billboards"] = stats.billboardsDrawn;
        state.counters["ui_quads"] = stats.uiQuads;
        const PlayerController* digger = app.world().FindObjectOfType<PlayerController>();
        state.counters["depth_m"] = digger ? -digger->transform().position().y : 0.f;
        state.counters["allocs_per_frame"] =
            benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    }

    static const deepnib::AppOptions& Prepared(const deepnib::AppOptions& options, Place place) {
        if (place == Place::DeepMine)
            WriteMidGameSave(options.dataDir);
        else
            WriteHalfBuiltCitySave(options.dataDir);
        return options;
    }

    deepnib::AppOptions options;
    dn::Window window;
    dn::Renderer renderer;
    deepnib::GameApp app;
    std::unique_ptr<deepnib::SceneView> view;
    bool ready = false;
    // Wall time of the whole frames' phases: the game's step, filming, the draw calls, waiting for the GPU.
    std::chrono::steady_clock::duration phases[4] = {};
    long frames = 0;
    bool framePending = false;  // drawn, not yet shown
};

// The game's own mine (top_up 0), or topped up to that many live pieces.
void BM_WholeFrame(benchmark::State& state) {
    FilmedGame mine(state, static_cast<int>(state.range(0)));
    if (!mine.ready) return;
    long allocations = 0;
    for (auto _ : state) {
        const long before = deepnib::bench::AllocationCount();
        mine.Frame();
        allocations += deepnib::bench::AllocationCount() - before;
    }
    mine.Report(state, allocations);
}
// Ten seconds of game time: the third run is still cutting deep down for all of them.
BENCHMARK(BM_WholeFrame)
    ->ArgName("top_up")
    ->Arg(0)
    ->Arg(50000)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

void BM_CityFrame(benchmark::State& state) {
    FilmedGame city(state, 0, Place::HalfBuiltCity);
    if (!city.ready) return;
    long allocations = 0;
    for (auto _ : state) {
        const long before = deepnib::bench::AllocationCount();
        city.Frame();
        allocations += deepnib::bench::AllocationCount() - before;
    }
    city.Report(state, allocations);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Five seconds of game time: the car crosses most of the city.
BENCHMARK(BM_CityFrame)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SceneViewBuild(benchmark::State& state) {
    FilmedGame mine(state);
    if (!mine.ready) return;
    long allocations = 0;
    for (auto _ : state) {
        const long before = deepnib::bench::AllocationCount();
        benchmark::DoNotOptimize(&mine.view->Build());
        allocations += deepnib::bench::AllocationCount() - before;
    }
    state.counters["meshes"] = mine.view->counts().meshes;
    state.counters["ui"] = mine.view->counts().ui;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SceneViewBuild)->Unit(benchmark::kMillisecond);

void BM_DrawOnly(benchmark::State& state) {
    FilmedGame mine(state);
    if (!mine.ready) return;
    const dn::RenderFrame& frame = mine.view->Build();
    long allocations = 0;
    for (auto _ : state) {
        const long before = deepnib::bench::AllocationCount();
        mine.renderer.Draw(frame, mine.window.GetCanvas());
        glFinish();
        allocations += deepnib::bench::AllocationCount() - before;
    }
    mine.Report(state, allocations);
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

// Plays the minute in a fresh process of this program and returns its VmHWM in kB (-1 when it failed).
long PeakOfChild(const char* mode) {
    const std::string command = "'/proc/" + std::to_string(::getpid()) + "/exe' --peak-memory " + mode;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    long kilobytes = -1;
    if (std::fscanf(pipe, "%ld", &kilobytes) != 1) kilobytes = -1;
    return ::pclose(pipe) == 0 ? kilobytes : -1;
}

void BM_PeakMemory(benchmark::State& state) {
    long windowed = -1, headless = -1;
    for (auto _ : state) {
        windowed = PeakOfChild("windowed");
        headless = PeakOfChild("headless");
    }
    if (windowed < 0 || headless < 0) state.SkipWithError("a scripted minute did not finish (see stderr)");
    state.counters["windowed_MB"] = double(windowed) / 1024.0;
    state.counters["headless_MB"] = double(headless) / 1024.0;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

// The child of BM_PeakMemory: one scripted minute, then its peak memory on stdout.
int PlayMinute(const std::string& mode) {
    const bool headless = mode == "headless";
    const deepnib::AppOptions options = Options(headless, mode);
    const std::vector<deepnib::ScriptCommand> script = Script(kFirstMinute);
    if (headless) {
        deepnib::GameApp app(options);
        std::string error;
        if (!app.Start(error)) {
            std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
            return 1;
        }
        app.SetFrameRunner([&app] { app.Frame(1.f / 60.f); });
        deepnib::RunScript(script, app);
        app.Quit();
    } else if (const int code = deepnib::RunWindow(options, &script); code != 0) {
        return code;
    }
    std::printf("%ld\n", PeakKilobytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    deepnib::bench::LimitToBenchCores();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) return PlayMinute(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
