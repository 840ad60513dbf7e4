// deepnib: opens the game in a window, or with --headless runs the same game without one, at a fixed
// 60 frames per second of simulated time and as fast as the machine allows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/WindowRunner.h"
#include "app/core/ContentFolder.h"
#include "app/core/GameApp.h"
#include "app/core/Script.h"
#include "app/core/TraceWriter.h"
#include "platform/Excerpt.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include "platform/World.h"

using deepnib::AppOptions;

namespace {

// The longest run the command line may ask for: a hundred hours of game time, as for a whole script.
constexpr double kMaxSeconds = deepnib::kMaxScriptSeconds;
// 360000 s at 60 frames per second is 21600000 frames, the figure quoted in the help of --frames.
constexpr double kMaxFrames = kMaxSeconds * 60;

// CLI11's own range check prints the whole double range; say plainly what is wrong.
CLI::Validator NumberUpTo(double max, bool whole) {
    const std::string range = std::string(whole ? "a whole number" : "a number") + " from 0 to " +
                              std::to_string(static_cast<long long>(max));
    return CLI::Validator(
        [=](std::string& value) -> std::string {
            double v = 0;
            const char* end = value.data() + value.size();
            auto [ptr, ec] = std::from_chars(value.data(), end, v);
            // The whole text must be consumed, so "10s" fails although 10 was read. NaN fails the
            // comparison with 0 and infinity the one with max, so neither needs its own test.
            if (ec == std::errc() && ptr == end && v >= 0.0 && v <= max && (!whole || std::floor(v) == v))
                return {};
            return "must be " + range + ", got \"" + dn::Excerpt(value) + "\"";
        },
        whole ? "0 TO " + std::to_string(static_cast<long long>(max))
              : "SECONDS <= " + std::to_string(static_cast<long long>(max)));
}

// Any 64-bit seed, written in decimal digits: no sign, nothing past 18446744073709551615.
const CLI::Validator kSeed(
    [](std::string& value) -> std::string {
        uint64_t v = 0;
        const char* end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, v);
        // Checking the end pointer refuses trailing text such as "12a", and a number past 64 bits
        // comes back as an out-of-range error code, so it is refused and does not wrap.
        if (!value.empty() && value[0] != '-' && value[0] != '+' && ec == std::errc() && ptr == end)
            return {};
        return "must be a whole number from 0 to 18446744073709551615, got \"" + dn::Excerpt(value) + "\"";
    },
    "0 TO 2^64-1");

// Two whole numbers joined by `separator` ("540x960", "47,34"), each from `low` to 10000.
bool ParsePair(std::string_view text, char separator, int low, int& first, int& second) {
    // Splits at the first separator only; in "540x960x2" the second part is "960x2", which fails
    // because its parse stops at the x. Values too big for an int fail through the error code. The
    // outputs may already be changed when false is returned.
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) return false;
    auto whole = [low](std::string_view part, int& out) {
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return !part.empty() && ec == std::errc() && ptr == part.data() + part.size() && out >= low &&
               out <= 10000;
    };
    return whole(text.substr(0, at), first) && whole(text.substr(at + 1), second);
}

CLI::Validator PairOf(char separator, int low, std::string shape) {
    return CLI::Validator(
        [=](std::string& value) -> std::string {
            // The numbers are parsed only to judge the text and then dropped; main parses the
            // accepted string again into the options.
            int a = 0, b = 0;
            if (ParsePair(value, separator, low, a, b)) return {};
            return "must be " + shape + " with whole numbers from " + std::to_string(low) +
                   " to 10000, got \"" + dn::Excerpt(value) + "\"";
        },
        shape);
}

bool ReadScript(const std::string& file, std::string& text, std::string& error) {
    // A script may come from a pipe (standard input, or a shell's process substitution), so any readable
    // file but a folder is taken; the read stops one byte past the limit, so an endless input (a pipe from
    // /dev/zero) ends here.
    const int fd = file == "-" ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "--script: cannot read " + dn::Excerpt(file) + " (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st;
    // Opening a folder for reading succeeds, so it has to be recognised here to get its own
    // message.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        // Standard input was not opened here, so it is left open on every path.
        if (fd != STDIN_FILENO) ::close(fd);
        error = "--script: " + dn::Excerpt(file) + " is a folder, not a script";
        return false;
    }
    std::string reason;
    const dn::ReadStatus status = dn::ReadTextFd(fd, deepnib::kMaxScriptBytes, text, reason);
    if (fd != STDIN_FILENO) ::close(fd);
    switch (status) {
        case dn::ReadStatus::Ok:
            return true;
        case dn::ReadStatus::TooLarge:
            error = "--script: " + dn::Excerpt(file) + " is longer than " +
                    std::to_string(deepnib::kMaxScriptBytes) + " bytes";
            return false;
        default:
            error = "--script: cannot read " + dn::Excerpt(file) + " (" + reason + ")";
            return false;
    }
}

// Returns the process's exit code: 0 for a finished run, 1 when the game could not start or failed
// while running, 2 when the trace could not be opened or kept.
int RunHeadless(const AppOptions& options, const std::vector<deepnib::ScriptCommand>* script) {
    deepnib::GameApp app(options);
    std::string error;
    // Declared after the app so that it is destroyed first: on an early return its destructor
    // removes the sink while the world that the sink reads still exists.
    deepnib::TraceWriter trace;
    if (!app.Start(error)) {
        DN_ERROR("%s", error.c_str());
        return 1;
    }
    // The trace needs the started app's world, so what happens during Start is not written to it.
    if (!options.traceFile.empty() && !trace.Open(options.traceFile, app.world(), error)) {
        DN_ERROR("%s", error.c_str());
        return 2;
    }
    constexpr float kStep = 1.f / 60.f;
    app.SetFrameRunner([&app] { app.Frame(1.f / 60.f); });
    // A script decides the length of the run by itself; --frames and --seconds are not consulted
    // beside it.
    if (script) {
        deepnib::RunScript(*script, app);
    } else {
        // A limit of zero or more counts as given, and -1 means no limit, running until the game
        // asks to quit or fails. Seconds are rounded to the nearest frame: 1.5 gives 90, and 0.29
        // gives 17 from 17.4.
        long long frames = options.frames >= 0    ? options.frames
                           : options.seconds >= 0 ? (long long)std::llround(options.seconds * 60.0)
                                                  : -1;
        for (long long i = 0; (frames < 0 || i < frames) && !app.quitRequested(); ++i) {
            app.Frame(kStep);
            app.FrameDone();
            if (!app.FatalError().empty()) break;
        }
    }
    // A failed game is not asked to quit; the trace is closed by its destructor and the exit code
    // is 1 whatever became of the file.
    if (!app.FatalError().empty()) {
        DN_ERROR("%s", app.FatalError().c_str());
        return 1;
    }
    // A script or the game may have quit already, and quitting is not repeated. It comes before
    // the trace closes so that events raised while quitting are still written.
    if (!app.quitRequested()) app.Quit();
    if (!trace.Close(error)) {
        DN_ERROR("%s", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

// Works in stages, each ending the process with its own message on failure: options, content
// folder, script, then the run. Bad usage or a bad script gives 2, missing content gives 1, and
// all of it is settled before a game or window is created.
int main(int argc, char** argv) {
    // A launch starts from the state every module registered as fresh; tests reset to the same.
    dn::ProcessState::ResetAll();
    AppOptions options;
    CLI::App cli{"Deepnib: tap to dig down through the mine, then build the city."};
    cli.add_flag("--headless", options.headless,
                 "run without a window at a fixed 60 frames per second of game time");
    cli.add_option("--data-dir", options.dataDir,
                   "folder for the save file and settings (default: the per-user data folder)");
    cli.add_option("--content-dir", options.contentDir,
                   "folder of scenes, templates, configuration and sounds (default: $DEEPNIB_CONTENT, else "
                   "../share/deepnib beside the executable, else the source tree of a build folder)")
        ->check(CLI::ExistingDirectory);
    // The option's handle is kept because only its count tells a seed given on the command line
    // from a default.
    auto* seed = cli.add_option("--seed", options.seed, "seed of every random draw, so a run repeats exactly")
                     ->check(kSeed);
    auto* seconds = cli.add_option("--seconds", options.seconds,
                                   "stop after this many seconds of game time (at most 360000, 100 hours)")
                        ->check(NumberUpTo(kMaxSeconds, false));
    auto* frames =
        cli.add_option("--frames", options.frames, "stop after this many frames (at most 21600000)")
            ->check(NumberUpTo(kMaxFrames, true));
    // Both set the length of the run, so giving the two together is a usage error.
    seconds->excludes(frames);
    cli.add_option("--script", options.scriptFile,
                   "play the commands of FILE (- reads standard input); at most 1 MiB, each wait, tap, "
                   "stick, drive or hold at most 36000 s and frames at most 2160000, 360000 s in all");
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
    // Held as text until parsing is over, then split into the number pairs of the options.
    std::string windowSize, insets;
    cli.add_option("--window", windowSize, "the window's size in points, as WIDTHxHEIGHT (default 540x960)")
        ->check(PairOf('x', 1, "WIDTHxHEIGHT"));
    cli.add_option("--safe-insets", insets,
                   "the window's safe-area insets in points, as TOP,BOTTOM, to lay out as on a phone with a "
                   "notch and a home bar (default 0,0)")
        ->check(PairOf(',', 0, "TOP,BOTTOM"));
    cli.add_option("--at", options.screenshotAt, "when to take --screenshot, in seconds of game time")
        ->check(NumberUpTo(kMaxSeconds, false));
    cli.add_flag("--dev", options.dev, "a developer build: the kit keeps its debug logs");
    cli.add_option(
        "--language", options.language,
        "this run's language (en, es, pt-BR, fr, de, it, ru, tr, ja, ko, zh-Hans, or pseudo), over "
        "the one chosen in the settings and the locale's; not stored");
    bool verbose = false;
    cli.add_flag("--verbose", verbose, "also print info: lines, such as where the content was found");
    cli.set_version_flag("--version", "deepnib " DEEPNIB_VERSION);
    try {
        // CLI11 reports --help and --version as exceptions too, and Success derives from
        // ParseError, so its handler must come first or asking for help would end as an error with
        // code 2.
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help or --version: print it and stop
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        DN_ERROR("%s (see --help)", dn::Excerpt(e.what(), 300).c_str());
        return 2;
    }
    // The result can be ignored because the validators already accepted the same text with the
    // same separator and lower bound. An option left out keeps the defaults in AppOptions.
    if (!windowSize.empty()) ParsePair(windowSize, 'x', 1, options.windowWidth, options.windowHeight);
    if (!insets.empty()) ParsePair(insets, ',', 0, options.insetTop, options.insetBottom);
    options.seedGiven = seed->count() > 0;
    // Without --seed each launch draws from the clock's tick count, so runs differ; seedGiven
    // records which case this is.
    if (!options.seedGiven)
        options.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    dn::SetLogVerbose(verbose);
    options.preferredLanguages = dn::Strings::SystemPreferred();
    const deepnib::ContentFolder content =
        deepnib::FindContentFolder(options.contentDir, DEEPNIB_SOURCE_CONTENT_DIR);
    if (content.path.empty()) {
        DN_ERROR("the game's content was not found (looked in %s); name its folder with --content-dir",
                 content.from.c_str());
        return 1;
    }
    // From here on the options carry the folder that was found, whether it came from the command
    // line or from the search.
    options.contentDir = content.path;
    DN_INFO("content: %s (%s)", content.path.c_str(), content.from.c_str());
    if (options.headless && !options.screenshotFile.empty()) {
        DN_ERROR("--screenshot needs a window; run without --headless");
        return 2;
    }

    std::vector<deepnib::ScriptCommand> script;
    bool haveScript = !options.scriptFile.empty();
    if (haveScript) {
        std::string text, error;
        if (!ReadScript(options.scriptFile, text, error)) {
            DN_ERROR("%s", error.c_str());
            return 2;
        }
        // Screenshots are allowed in a script only when there is a window, so a headless run
        // refuses the command while parsing, before any frame.
        auto parsed = deepnib::ParseScript(text, !options.headless, error);
        if (!parsed) {
            DN_ERROR("%s", error.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }
    // Null means no script, which differs from a script without commands: headless, the first
    // plays on to its limit, the second quits at once. The pointer refers to main's own vector,
    // which outlives both runners.
    if (options.headless) return RunHeadless(options, haveScript ? &script : nullptr);
    return deepnib::RunWindow(options, haveScript ? &script : nullptr);
}
