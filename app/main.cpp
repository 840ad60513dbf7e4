// deepnib: opens the game in a window, or with --headless runs the same game without one, at a fixed
// 60 frames per second of simulated time and as fast as the machine allows.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/WindowRunner.h"
#include "app/core/GameApp.h"
#include "app/core/Script.h"
#include "app/core/TraceWriter.h"
#include "platform/World.h"

using deepnib::AppOptions;

namespace {

// CLI11's own range check prints the whole double range; say plainly what is wrong.
const CLI::Validator kNotNegative(
    [](std::string& value) -> std::string {
        try {
            size_t used = 0;
            double v = std::stod(value, &used);
            if (used == value.size() && v >= 0.0) return {};
        } catch (const std::exception&) {
        }
        return "must be a number 0 or above, got \"" + value + "\"";
    },
    "NUMBER >= 0");

bool ReadScript(const std::string& file, std::string& text, std::string& error) {
    if (file == "-") {
        std::stringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "--script: cannot read " + file;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

int RunHeadless(const AppOptions& options, const std::vector<deepnib::ScriptCommand>* script) {
    deepnib::GameApp app(options);
    std::string error;
    deepnib::TraceWriter trace;
    if (!app.Start(error)) {
        std::fprintf(stderr, "deepnib: %s\n", error.c_str());
        return 1;
    }
    if (!options.traceFile.empty() && !trace.Open(options.traceFile, app.world(), error)) {
        std::fprintf(stderr, "deepnib: %s\n", error.c_str());
        return 2;
    }
    constexpr float kStep = 1.f / 60.f;
    app.SetFrameRunner([&app] { app.Frame(1.f / 60.f); });
    if (script) {
        deepnib::RunScript(*script, app);
    } else {
        long long frames = options.frames >= 0    ? options.frames
                           : options.seconds >= 0 ? (long long)std::llround(options.seconds * 60.0)
                                                  : -1;
        for (long long i = 0; (frames < 0 || i < frames) && !app.quitRequested(); ++i) {
            app.Frame(kStep);
            if (!app.FatalError().empty()) break;
        }
    }
    if (!app.FatalError().empty()) {
        std::fprintf(stderr, "deepnib: %s\n", app.FatalError().c_str());
        return 1;
    }
    if (!app.quitRequested()) app.Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    CLI::App cli{"Deepnib: tap to dig down through the mine, then build the city."};
    cli.add_flag("--headless", options.headless,
                 "run without a window at a fixed 60 frames per second of game time");
    cli.add_option("--data-dir", options.dataDir,
                   "folder for the save file and settings (default: the per-user data folder)");
    cli.add_option("--content-dir", options.contentDir,
                   "folder of scenes, templates, configuration and sounds")
        ->check(CLI::ExistingDirectory);
    auto* seed =
        cli.add_option("--seed", options.seed, "seed of every random draw, so a run repeats exactly");
    auto* seconds = cli.add_option("--seconds", options.seconds, "stop after this many seconds of game time")
                        ->check(kNotNegative);
    auto* frames =
        cli.add_option("--frames", options.frames, "stop after this many frames")->check(kNotNegative);
    seconds->excludes(frames);
    cli.add_option("--script", options.scriptFile, "play the commands of FILE (- reads standard input)");
    cli.add_option("--trace", options.traceFile,
                   "write one JSON line per event, sound, haptic pulse, ad and request");
    cli.add_option("--ads", options.adsMode, "how the demo ad network answers")
        ->check(CLI::IsMember({"fill", "nofill", "fail", "none"}));
    cli.add_option("--ad-watch", options.adWatch, "how a full-screen ad ends")
        ->check(CLI::IsMember({"full", "early"}));
    cli.add_option("--review", options.review, "how the store review answers")
        ->check(CLI::IsMember({"ok", "error"}));
    cli.add_option("--analytics-url", options.analyticsUrl,
                   "base address of the analytics service (overrides content)");
    cli.add_option("--screenshot", options.screenshotFile,
                   "write a PNG of the frame at --at seconds (window only)");
    cli.add_option("--at", options.screenshotAt, "when to take --screenshot, in seconds of game time")
        ->check(kNotNegative);
    cli.add_flag("--dev", options.dev, "a developer build: the kit keeps its debug logs");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "deepnib: %s (see --help)\n", e.what());
        return 2;
    }
    options.seedGiven = seed->count() > 0;
    if (!options.seedGiven)
        options.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    if (options.contentDir.empty()) options.contentDir = DEEPNIB_CONTENT_DIR;
    if (options.headless && !options.screenshotFile.empty()) {
        std::fprintf(stderr, "deepnib: --screenshot needs a window; run without --headless\n");
        return 2;
    }

    std::vector<deepnib::ScriptCommand> script;
    bool haveScript = !options.scriptFile.empty();
    if (haveScript) {
        std::string text, error;
        if (!ReadScript(options.scriptFile, text, error)) {
            std::fprintf(stderr, "deepnib: %s\n", error.c_str());
            return 2;
        }
        auto parsed = deepnib::ParseScript(text, !options.headless, error);
        if (!parsed) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }
    if (options.headless) return RunHeadless(options, haveScript ? &script : nullptr);
    return deepnib::RunWindow(options, haveScript ? &script : nullptr);
}
