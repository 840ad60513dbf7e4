// Saving the authored state record: the text alone, the text plus the durable write (temporary file,
// flush, rename, folder flush) into a folder beside the working directory, and what the periodic save costs
// a frame of play.
//
// BM_FrameWithSaves: the headless game digging in the first mine, every frame timed, in interleaved blocks
// without saves, with the run controller's periodic save (asked for by its timer inside the frame, and made
// once the frame is done, as the app makes it in the frame's slack: a copy of the record handed to the writer
// thread, which serialises and writes it), and with the save made durably inside the frame as before the
// writer thread, in one run. Every block makes the same change to the record on the same 0.5 s timer, so the
// blocks differ only in how they save. A frame starts every millisecond and the game sleeps between
// frames, as it waits for the display in play: the writer then has time for every save, as it has in play,
// and finds each one after resting. It reports the p99s and their ratios to the p99 without saves, the
// saves and writes of the periodic blocks, and what a periodic save costs the main thread after its frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/GameApp.h"
#include "game/core/GameData.h"
#include "game/core/GameDataJson.h"
#include "game/core/SaveManager.h"
#include "game/mine/GameManager.h"
#include "platform/Log.h"
#include "platform/World.h"

using namespace deepnib;

namespace {

GameData Authored() {
    GameData data;
    std::string error;
    if (!LoadAuthoredGameData(data, DEEPNIB_CONTENT_DIR, error)) DN_ERROR("%s", error.c_str());
    return data;
}

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::current_path() / "save_bench_XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : ".";
    }
    ~Folder() {
        std::error_code ec;
        if (path != ".") std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

void BM_Serialise(benchmark::State& state) {
    const GameData data = Authored();
    std::string text;
    for (auto _ : state) {
        GameDataJson::Write(data, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_Serialise);

void BM_SaveData(benchmark::State& state) {
    GameData data = Authored();
    Folder folder;
    float money = 0.f;
    for (auto _ : state) {
        data.SetTotalMoney(money += 1.f);  // an unchanged record would not be written at all
        benchmark::DoNotOptimize(SaveManager::SaveData(data, folder.path));
    }
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

void BM_LoadData(benchmark::State& state) {
    GameData data = Authored();
    Folder folder;
    SaveManager::SaveData(data, folder.path);
    for (auto _ : state) benchmark::DoNotOptimize(SaveManager::LoadData(data, folder.path));
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond);

enum class Saving { None, Background, AtOnce };

constexpr auto kFrameSlot = std::chrono::milliseconds(1);
constexpr auto kAwakeBeforeFrame = std::chrono::microseconds(200);
constexpr auto kWriterSettles = std::chrono::milliseconds(40);  // longer than the writer's look and a write

struct SaveCounts {
    int saves = 0;
    std::uint64_t writes = 0;
    double saveCallUs = 0.0;  // on the frame thread, summed
};

// Frame times in microseconds of `frames` frames of digging (a touch every ten frames), saving as `saving`
// says: not at all, by the run controller's own 0.5 s timer (which hands a copy to the writer thread),
// or, as saves were made before the writer thread, durably inside the frame every 30 frames.
void DigFrames(deepnib::GameApp& app, int frames, Saving saving, std::vector<double>& out,
               SaveCounts& counts) {
    GameManager* run = GameManager::Instance();
    if (!run) return;
    run->CancelInvoke("SaveData");
    const std::uint64_t writtenBefore = SaveManager::Writer().FilesWritten();
    // Play changes the record between saves (money, material, dug blocks), so every periodic save here
    // changes it too: an unchanged record would be skipped and cost the writer nothing.
    bool asked = false;
    run->InvokeRepeating(
        "SaveData",
        [run, saving, &counts, &asked] {
            run->data->SetTotalMoney(run->data->TotalMoney() + 1.f);
            if (saving != Saving::Background) return;
            run->SaveData();
            asked = true;
            ++counts.saves;
        },
        0.5f, 0.5f);
    for (int i = 0; i < frames; ++i) {
        if (i % 10 == 0) app.TouchMine(1);  // two frames of its own, not timed
        const auto start = std::chrono::steady_clock::now();
        app.Frame(1.f / 60.f);
        if (saving == Saving::AtOnce && i % 30 == 0) SaveManager::SaveData(*run->data);
        const auto end = std::chrono::steady_clock::now();
        out.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // The frame is done: the app makes the save it asked for now, in the frame's slack, as a runner does
        // once the frame is drawn.
        app.FrameDone();
        if (std::exchange(asked, false))
            counts.saveCallUs +=
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - end).count();
        // Asleep for most of the slot, as a game waits for the display, but awake before the next frame
        // starts, so a frame is not timed with the processor's wake-up from its idle state.
        std::this_thread::sleep_until(start + kFrameSlot - kAwakeBeforeFrame);
        while (std::chrono::steady_clock::now() < start + kFrameSlot) {
        }
    }
    // The writer finishes its last save in its own time, as in play, before the next block is timed.
    if (saving == Saving::Background) std::this_thread::sleep_for(kWriterSettles);
    SaveManager::Writer().Wait();
    counts.writes += SaveManager::Writer().FilesWritten() - writtenBefore;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void BM_FrameWithSaves(benchmark::State& state) {
    Folder folder;
    deepnib::AppOptions options;
    options.headless = true;
    options.contentDir = DEEPNIB_CONTENT_DIR;
    options.dataDir = folder.path;
    options.seed = 7;
    options.seedGiven = true;
    options.adsMode = "none";
    deepnib::GameApp app(options);
    std::string error;
    if (!app.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app.SetFrameRunner([&app] { app.Frame(1.f / 60.f); });
    app.RunFrames(60);
    std::vector<double> none, background, atOnce;
    SaveCounts periodic, others;
    const std::uint64_t skippedBefore = SaveManager::Writer().Skipped();
    for (auto _ : state) {
        // 120 short interleaved blocks, so each way of saving meets the same stretches of the dig and of
        // the machine; a p99 rests on 180 frames and shows what saving costs rather than which frames the
        // machine slowed.
        for (int block = 0; block < 120; ++block) {
            DigFrames(app, 150, Saving::None, none, others);
            DigFrames(app, 150, Saving::Background, background, periodic);
            DigFrames(app, 150, Saving::AtOnce, atOnce, others);
        }
    }
    app.Quit();
    // The periodic saves, and the writes the writer thread made of them: a save still waiting when a newer
    // one comes is replaced by it, so a writer that fell behind would show fewer writes than saves.
    state.counters["background_saves"] = double(periodic.saves);
    state.counters["background_writes"] = double(periodic.writes);
    state.counters["save_call_us"] = periodic.saves ? periodic.saveCallUs / periodic.saves : 0.0;
    state.counters["background_skipped"] = double(SaveManager::Writer().Skipped() - skippedBefore);
    state.counters["p50_none_us"] = Percentile(none, 0.5);
    state.counters["p99_none_us"] = Percentile(none, 0.99);
    state.counters["p99_background_us"] = Percentile(background, 0.99);
    state.counters["p99_at_once_us"] = Percentile(atOnce, 0.99);
    state.counters["p99_ratio_background"] = Percentile(background, 0.99) / Percentile(none, 0.99);
    state.counters["p99_ratio_at_once"] = Percentile(atOnce, 0.99) / Percentile(none, 0.99);
}
BENCHMARK(BM_FrameWithSaves)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();