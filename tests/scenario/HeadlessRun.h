#pragma once
// Plays a script on the real executable (`deepnib --headless`) and hands back what a person testing the
// game would look at: the state lines it printed, its messages, its exit code and its trace.
//
// Each HeadlessRun has a fresh data folder, so no save file or setting leaks in from another test (runs on
// one HeadlessRun share it, as launches of one installation do), and its own loopback collector as the
// analytics service, so the game never talks to anything but 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/HttpCollector.h"
#include "tests/support/TempDir.h"

namespace deepnib::test {

struct TraceLine {
    double t = 0.0;
    long long frame = 0;
    std::string kind;  // event, sound, haptic, ad, http, press
    std::string name;
    nlohmann::json values;
};

struct RunResult {
    int exitCode = -1;  // -1 when the run was killed for running past its time limit
    std::string out;    // standard output as printed
    std::string err;
    std::vector<nlohmann::ordered_json> states;  // the `state` lines, in order
    bool traceWritten = false;                   // the trace file exists after the run
    std::string traceText;
    std::vector<TraceLine> trace;
    std::vector<std::string> malformed;  // stdout or trace lines that are not one JSON object each

    std::vector<TraceLine> Lines(std::string_view kind, std::string_view name) const;
    std::vector<TraceLine> Events(std::string_view name) const { return Lines("event", name); }
    size_t Count(std::string_view kind, std::string_view name) const { return Lines(kind, name).size(); }
    // Everything the run left for a reader: exit code, messages and the trace, for failure messages.
    std::string Describe() const;
};

struct RunOptions {
    uint64_t seed = 1;
    std::vector<std::string> args{};  // further command-line options
    bool scriptOnStdin = false;       // `--script -` with the script written to standard input
    std::vector<std::string> env{};  // "NAME=value" for the game's environment (a locale: "LANG=ja_JP.UTF-8")
    std::chrono::seconds limit{60};
};

class HeadlessRun {
  public:
    HeadlessRun();   // makes the temporary folder and starts the collector
    ~HeadlessRun();  // stops the collector; the folder goes with it
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    const std::string& DataDir() const { return dataDir_; }
    dn::test::HttpCollector& Collector() { return *collector_; }

    // The state record a new player starts from: the game's authored values, keys in save-file order.
    static nlohmann::ordered_json NewPlayerRecord();
    // Writes GameData.txt into the data folder, as the game itself saves it: one JSON line.
    void WriteSave(const nlohmann::ordered_json& record) const;
    // The save file the game left; null when there is none.
    nlohmann::ordered_json ReadSave() const;

    RunResult Run(const std::string& script, const RunOptions& options = {});
    // Runs `deepnib --headless --data-dir <folder>` with just these further options: for checking how the
    // command line itself is read.
    RunResult RunCommandLine(const std::vector<std::string>& args, std::chrono::seconds limit);

  private:
    // Runs `deepnib --headless --data-dir <folder>` with these options and `input` on standard input; the
    // result holds the exit code and both outputs.
    RunResult Launch(const std::vector<std::string>& args, const std::string& input,
                     std::chrono::seconds limit, const std::vector<std::string>& env = {});

    dn::test::TempDir folder_;
    std::string root_;  // the folder's path: scripts, traces and the data folder
    std::string dataDir_;
    std::unique_ptr<dn::test::HttpCollector> collector_;
};

// The run ended normally (exit code 0) and printed nothing but well-formed state and trace lines.
::testing::AssertionResult Played(const RunResult& r);

// A number of a state line; a failure naming the key, and NaN, when the line has none there.
double Number(const nlohmann::ordered_json& state, const std::string& key);

// "frames N" and "state" lines that print one state line every `everyFrames` frames for `seconds`.
std::string SampleStates(double seconds, int everyFrames);

}  // namespace deepnib::test
