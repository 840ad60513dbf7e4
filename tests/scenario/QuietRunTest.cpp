// What a player sees on the terminal: nothing on a normal run, and each message led by its level.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

TEST(QuietRun, ANormalRunPrintsNothing) {
    HeadlessRun game;
    const RunResult r = game.Run("wait 1\ntap 6 2\nwait 1\nquit\n");
    ASSERT_TRUE(Played(r));
    EXPECT_EQ(r.err, "");
}

TEST(QuietRun, EveryMessageStartsWithItsLevel) {
    HeadlessRun game;
    std::ofstream(game.DataDir() + "/GameData.txt") << "{\"IncomeIndex\":\"three\"}";
    const RunResult bad = game.Run("wait 1\nquit\n");
    ASSERT_TRUE(Played(bad));
    EXPECT_EQ(bad.err.rfind("error: ", 0), 0u) << bad.err;
    EXPECT_NE(bad.err.find("\"IncomeIndex\": expected an integer"), std::string::npos) << bad.err;

    const RunResult script = game.Run("wait -1\n");
    EXPECT_EQ(script.exitCode, 2);
    EXPECT_EQ(script.err.rfind("error: script:1: wait takes seconds", 0), 0u) << script.err;
}

}  // namespace
}  // namespace deepnib::test
