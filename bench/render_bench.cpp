// Frame cost of the renderer on the machine's GL driver (Mesa's llvmpipe in CI) at 540 x 960: a mine
// column of 50,000 cube pieces with the camera on a stretch of it, the same column seen whole, and the
// heads-up display alone, and an empty frame (the sky). Each frame is waited for (glFinish), so the time
// includes the GPU's work. Counters: instances drawn after culling (and of the packed cubes, faces drawn and
// cubes hidden whole), draw calls, and C++ heap allocations per frame (the driver's own C++ allocations
// count too, so a warm-up runs first).
//
// Runs headless by default: SDL_VIDEODRIVER=offscreen and LIBGL_ALWAYS_SOFTWARE=1 unless set already; on
// two cores unless DEEPNIB_BENCH_CORES says otherwise (bench/BenchCores.h).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "bench/AllocationCounter.h"
#include "bench/BenchCores.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

using namespace dn;
using deepnib::bench::AllocationCount;

constexpr int kColumnWidth = 25;
constexpr int kColumnDepth = 4;
constexpr int kColumnRows = 500;  // 25 x 4 x 500 = 50,000 pieces
constexpr float kPiece = 0.5f;

void AddMineColumn(RenderFrame& frame) {
    const glm::vec4 materials[6] = {{0.55f, 0.36f, 0.22f, 1}, {0.45f, 0.75f, 0.3f, 1},
                                    {0.62f, 0.62f, 0.66f, 1}, {0.95f, 0.75f, 0.2f, 1},
                                    {0.3f, 0.6f, 0.95f, 1},   {0.85f, 0.3f, 0.35f, 1}};
    frame.meshes.reserve(kColumnWidth * kColumnDepth * kColumnRows);
    for (int row = 0; row < kColumnRows; ++row) {
        for (int x = 0; x < kColumnWidth; ++x) {
            for (int z = 0; z < kColumnDepth; ++z) {
                MeshInstance piece;
                const glm::vec3 at((x - (kColumnWidth - 1) * 0.5f) * kPiece, -row * kPiece, z * kPiece);
                piece.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(kPiece));
                piece.color = materials[(row / 12) % 6];
                frame.meshes.push_back(piece);
            }
        }
    }
}

void AddHud(RenderFrame& frame) {
    UiRect panel;
    panel.rect = {300, 60, 480, 120};
    panel.color = {0.12f, 0.16f, 0.3f, 0.75f};
    panel.cornerRadius = 60;
    panel.shadow = true;
    frame.ui.push_back(panel);
    UiText money;
    money.rect = {420, 60, 340, 120};
    money.text = "12,450";
    money.size = 72;
    money.outlineColor = {0, 0, 0, 1};
    money.outlineWidth = 5;
    frame.ui.push_back(money);
    UiRect heat;
    heat.rect = {68, 308, 44, 684};
    heat.color = {1, 0.4f, 0.2f, 1};
    heat.cornerRadius = 22;
    heat.fillMethod = FillMethod::Vertical;
    heat.fillAmount = 0.6f;
    frame.ui.push_back(heat);
    for (int i = 0; i < 3; ++i) {
        UiRect button;
        button.rect = {60 + i * 330.0f, 1560, 300, 220};
        button.color = {0.3f, 0.7f, 0.35f, 1};
        button.cornerRadius = 36;
        button.raised = true;
        button.shadow = true;
        frame.ui.push_back(button);
        UiText label;
        label.rect = button.rect;
        label.text = "STAMINA 250";
        label.size = 40;
        frame.ui.push_back(label);
    }
}

// Opens a window and renderer for one benchmark; skips the benchmark when there is no GL.
struct Bench {
    explicit Bench(benchmark::State& state, int msaaSamples) {
        ready = window.Open({.msaaSamples = msaaSamples, .msaaOnSoftware = true}) && renderer.Init();
        if (!ready) state.SkipWithError("no OpenGL 3.3 context (set SDL_VIDEODRIVER=offscreen)");
    }

    void Run(benchmark::State& state, const RenderFrame& frame) {
        if (!ready) return;
        // Warm up: buffers grow, glyphs are cut and the driver compiles its shader variants.
        for (int i = 0; i < 5; ++i) {
            renderer.Draw(frame, window.GetCanvas());
            glFinish();
        }
        long allocations = 0;
        for (auto _ : state) {
            const long before = AllocationCount();
            renderer.Draw(frame, window.GetCanvas());
            glFinish();
            allocations += AllocationCount() - before;
        }
        const RenderStats& stats = renderer.GetStats();
        state.counters["submitted"] = stats.instancesSubmitted;
        state.counters["drawn"] = stats.instancesDrawn;
        state.counters["faces"] = stats.facesDrawn;
        state.counters["cubes_hidden"] = stats.cubesHidden;
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    }

    Window window;
    Renderer renderer;
    bool ready = false;
};

void BM_MineColumn(benchmark::State& state) {
    Bench bench(state, static_cast<int>(state.range(0)));
    RenderFrame frame;
    AddMineColumn(frame);
    AddHud(frame);
    // The mine camera: a little above the digger, looking down at the stretch being dug, 60 rows deep.
    frame.camera.position = {0.0f, -26.0f, -16.0f};
    frame.camera.rotation = glm::angleAxis(glm::radians(14.0f), glm::vec3(1, 0, 0));
    frame.camera.fovDegrees = 50.0f;
    bench.Run(state, frame);
}
BENCHMARK(BM_MineColumn)->ArgName("msaa")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_WholeColumnInView(benchmark::State& state) {
    Bench bench(state, 0);
    RenderFrame frame;
    AddMineColumn(frame);
    frame.camera.position = {0.0f, -125.0f, -300.0f};
    frame.camera.fovDegrees = 50.0f;
    bench.Run(state, frame);
}
BENCHMARK(BM_WholeColumnInView)->Unit(benchmark::kMillisecond);

void BM_HudOnly(benchmark::State& state) {
    Bench bench(state, 0);
    RenderFrame frame;
    AddHud(frame);
    bench.Run(state, frame);
}
BENCHMARK(BM_HudOnly)->Unit(benchmark::kMillisecond);

// Nothing but the sky: the floor under every frame.
void BM_EmptyFrame(benchmark::State& state) {
    Bench bench(state, 0);
    RenderFrame frame;
    bench.Run(state, frame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    deepnib::bench::LimitToBenchCores();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
