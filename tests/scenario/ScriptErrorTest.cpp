// A script with a bad line is refused whole: the game never starts, so not even the commands before the
// bad line run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

// Two parameterised suites start the real executable with input it must refuse, and check that it
// exits with code 2, gives the reason on stderr and leaves no save file. The first takes a table
// of scripts, passed as a file or on standard input, and also requires empty output and no trace.
// The second passes raw command-line options and requires exactly one line on stderr. A row is one
// test with its own HeadlessRun, so a save file found in its data folder can come only from the
// launch that should have been refused.
struct BadScript {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits or underscores.
    const char* name;
    // A std::string, as one row holds a NUL byte that would cut a C string short; that row passes
    // its length, 23, which counts the NUL and the last line feed.
    std::string script;
    const char* message;  // what stderr says, line number first
    bool onStdin = false;
};

class ScriptError : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptError, StopsBeforeAnyFrameWithTheLineAndTheReason) {
    const BadScript& c = GetParam();
    HeadlessRun game;
    RunOptions options;
    options.scriptOnStdin = c.onStdin;
    const RunResult r = game.Run(c.script, options);
    // A run killed at its time limit has -1 here, so a script that is accepted and runs too long
    // fails too.
    EXPECT_EQ(r.exitCode, 2) << r.Describe();
    // A substring is enough, so rows can leave out the end of a long message, or its start as
    // YearLongWait does.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
    EXPECT_TRUE(r.out.empty()) << "a state line was printed: " << r.out;
    EXPECT_FALSE(r.traceWritten) << r.traceText;
    EXPECT_FALSE(std::filesystem::exists(game.DataDir() + "/GameData.txt")) << "the game started";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptError,
    ::testing::Values(
        BadScript{"UnknownCommand", "state\nwait 1\njump 3\n", "script:3: unknown command \"jump\""},
        BadScript{"MissingArgument", "state\npress\n", "script:2: press takes one object name"},
        BadScript{"BadNumber", "# warm up\n\nwait 1.5s\n", "script:3: wait takes seconds"},
        BadScript{"FractionOfFrames", "frames 2.5\n", "script:1: frames takes a whole number"},
        BadScript{"StickBeyondFullDeflection", "stick 0 1.5 2\n",
                  "script:1: stick deflections lie in [-1, 1]"},
        BadScript{"StickWithoutSeconds", "stick 0 1\n", "script:1: stick takes DX DY SECONDS"},
        BadScript{"DriveForNoTime", "wait 1\ndrive Building1 0\n", "script:2: drive takes an object name"},
        BadScript{"HoldWithoutSeconds", "hold MoundLeft\n",
                  "script:1: hold takes an object name and seconds"},
        BadScript{"TapWithoutDuration", "state\ntap 6\n", "script:2: tap takes a rate"},
        BadScript{"NoSuchDate", "date 2027-02-30\n", "script:1: \"2027-02-30\" is not a calendar date"},
        BadScript{"DateInAnotherForm", "date 05.03.2027\n",
                  "script:1: \"05.03.2027\" is not a calendar date"},
        BadScript{"DateWithoutLeadingZeros", "date 2027-1-1\n",
                  "script:1: \"2027-1-1\" is not a calendar date"},
        BadScript{"ScreenshotWithoutWindow", "wait 1\nscreenshot shot.png\n",
                  "script:2: screenshot needs a window"},
        BadScript{"TooManyArguments", "state now\n", "script:1: state takes no arguments"},
        BadScript{"FromStandardInput", "state\ntouch 11\n", "script:2: touch takes an optional finger count",
                  true},
        // Numbers past what a script may ask for; each once ran zero frames or never ended.
        BadScript{"FramesPastTheLimit", "frames 1e70\n", "script:1: frames takes a whole number from 0 to"},
        BadScript{"FramesPastAnInt", "frames 3000000000\n",
                  "script:1: frames takes a whole number from 0 to"},
        BadScript{"HugeWait", "wait 1e308\n", "script:1: wait takes seconds >= 0"},
        BadScript{"YearLongWait", "wait 3e7\n", "(at most 36000 s)"},
        BadScript{"EndlessTapping", "tap 6 1e15\n", "script:1: tap takes a rate"},
        BadScript{"TappingPastAnInt", "tap 6 1e308\n", "script:1: tap takes a rate"},
        // Its interval between taps overflowed, and the runner tapped every second frame instead.
        BadScript{"RateTooSmallForItsInterval", "tap 1e-300 20\n", "script:1: tap takes a rate"},
        BadScript{"HoldForever", "hold MoundLeft inf\n", "script:1: hold takes an object name"},
        BadScript{"TooMuchInAll",
                  [] {
                      std::string s;
                      for (int i = 0; i < 11; ++i) s += "wait 36000\n";
                      return s;
                  }(),
                  "script:11: the script runs past 360000 s of game time in all"},
        BadScript{"NulInALine", std::string("state\nwait 1\0 and more\n", 23),
                  "script:2: the line holds a NUL byte"},
        BadScript{"VerbThatIsNotUtf8", "state\n\xff\xfejump\x1b[2J 1\n",
                  "script:2: unknown command \"\\xff\\xfejump\\x1b[2J\""},
        BadScript{"LongerThanAMegabyte", std::string(1024 * 1024 + 1, '\n'), "is longer than 1048576 bytes"},
        // Standard input is read only up to the limit, so an endless pipe ends the run instead of filling
        // memory.
        BadScript{"StandardInputPastAMegabyte", std::string(4 * 1024 * 1024, '#'),
                  "--script: - is longer than", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace deepnib::test

namespace deepnib::test {
namespace {

// Options with numbers past their range, a seed that is not one, or a script that is a folder, are refused
// with one line before anything runs.
struct BadOption {
    const char* name;
    // `@data` stands for the data folder, whose path is known only once the test's HeadlessRun
    // exists.
    std::vector<std::string> args;
    const char* message;
};

class OptionError : public ::testing::TestWithParam<BadOption> {};

TEST_P(OptionError, IsRefusedWithOneLineAndExitCodeTwo) {
    const BadOption& c = GetParam();
    HeadlessRun game;
    // The parameter is const, so the placeholder is replaced in a copy.
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "@data") a = game.DataDir();
    // RunCommandLine adds just the headless flag and the data folder, so the refusal comes from
    // the row's own options.
    const RunResult r = game.RunCommandLine(args, std::chrono::seconds(20));
    EXPECT_EQ(r.exitCode, 2) << r.Describe();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
    // Counts line feeds, so a second message or a usage text after the reason fails the test.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(game.DataDir() + "/GameData.txt")) << "the game started";
}

// The limits on time and frames agree: 360000 s at 60 frames a second are 21600000 frames. The
// largest seed is 2^64 - 1, about 1.8e19, so twenty nines, just under 1e20, are past it.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionError,
    ::testing::Values(
        BadOption{"HugeSeconds", {"--seconds", "1e308"}, "--seconds: must be a number from 0 to 360000"},
        BadOption{"InfiniteSeconds", {"--seconds", "inf"}, "--seconds: must be a number from 0 to"},
        BadOption{"FramesPastALong",
                  {"--frames", "99999999999999999999"},
                  "--frames: must be a whole number from 0 to 21600000"},
        BadOption{"SeedPastSixtyFourBits",
                  {"--seed", "99999999999999999999"},
                  "--seed: must be a whole number from 0 to 18446744073709551615"},
        BadOption{"NegativeSeed", {"--seed", "-1"}, "--seed: must be a whole number"},
        BadOption{"ScriptIsAFolder", {"--script", "@data"}, "is a folder, not a script"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace deepnib::test

namespace deepnib::test {
namespace {

// A trace goes only into a regular file: a symbolic link, a FIFO (which would block the run until a reader
// came) or a device is refused with the reason before anything runs, and a trace that could not be written
// in full fails the run instead of reporting success.
TEST(TraceFileTest, OnlyARegularFileTakesATraceAndAShortWriteFailsTheRun) {
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c : {Case{"symlink", "it is a symbolic link"}, Case{"fifo", "it is a FIFO"},
                          Case{"device", "cannot write /dev/full"}}) {
        SCOPED_TRACE(c.name);
        HeadlessRun game;
        const std::string kind = c.name;
        std::string path = game.DataDir() + "/trace.jsonl";
        if (kind == "symlink") std::filesystem::create_symlink(game.DataDir() + "/elsewhere.jsonl", path);
        if (kind == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        }
        if (kind == "device") path = "/dev/full";
        const RunResult r =
            game.RunCommandLine({"--seconds", "1", "--trace", path}, std::chrono::seconds(20));
        EXPECT_EQ(r.exitCode, 2) << r.Describe();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(game.DataDir() + "/elsewhere.jsonl"));
    }
}

}  // namespace
}  // namespace deepnib::test
