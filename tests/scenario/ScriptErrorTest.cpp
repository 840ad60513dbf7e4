// A script with a bad line is refused whole: the game never starts, so not even the commands before the
// bad line run.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

struct BadScript {
    const char* name;
    const char* script;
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
    EXPECT_EQ(r.exitCode, 2) << r.Describe();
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
        BadScript{"ScreenshotWithoutWindow", "wait 1\nscreenshot shot.png\n",
                  "script:2: screenshot needs a window"},
        BadScript{"TooManyArguments", "state now\n", "script:1: state takes no arguments"},
        BadScript{"FromStandardInput", "state\ntouch 11\n", "script:2: touch takes an optional finger count",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace deepnib::test
