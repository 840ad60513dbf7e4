// Saving the authored state record: the text alone, and the text plus the durable write (temporary file,
// flush, rename, folder flush) into a folder beside the working directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/core/GameData.h"
#include "game/core/GameDataJson.h"
#include "game/core/SaveManager.h"
#include "platform/Log.h"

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
    const GameData data = Authored();
    Folder folder;
    for (auto _ : state) benchmark::DoNotOptimize(SaveManager::SaveData(data, folder.path));
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

void BM_LoadData(benchmark::State& state) {
    GameData data = Authored();
    Folder folder;
    SaveManager::SaveData(data, folder.path);
    for (auto _ : state) benchmark::DoNotOptimize(SaveManager::LoadData(data, folder.path));
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
