// An hour of steady play (tools/pacing.script) on the real executable, `deepnib --headless`, as the README
// runs it: how many times faster than real time it plays, and where the time goes (user code or the
// kernel). The baseline is the clock itself: an hour of game time against the run's wall time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

namespace fs = std::filesystem;

void BM_HeadlessHour(benchmark::State& state) {
    // A folder of its own, so runs at once never share a save.
    std::string pattern = (fs::temp_directory_path() / "dn_headless_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const fs::path folder = pattern;
    for (auto _ : state) {
        fs::remove_all(folder / "data");
        fs::create_directories(folder / "data");
        const std::string out = (folder / "states.jsonl").string();
        std::vector<std::string> args = {
            DEEPNIB_EXE, "--headless", "--data-dir", (folder / "data").string(),
            "--seed",    "7",          "--script",   DEEPNIB_SOURCE_DIR "/tools/pacing.script"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const auto start = std::chrono::steady_clock::now();
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            state.SkipWithError("cannot start deepnib");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("deepnib failed on the pacing script");
            break;
        }
        double gameSeconds = 0.0;
        std::ifstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{') gameSeconds = nlohmann::json::parse(line).value("t", 0.0);
        const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        state.counters["game_s"] = gameSeconds;
        state.counters["wall_s"] = wall;
        state.counters["user_s"] = seconds(usage.ru_utime);
        state.counters["sys_s"] = seconds(usage.ru_stime);
        state.counters["x_realtime"] = gameSeconds / wall;
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_HeadlessHour)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
