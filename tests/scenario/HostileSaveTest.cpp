// Launches of the real game on save files a player or a broken disk could leave behind. Each launch must go
// on playing, keep the bad file aside once and leave a save that the next launch reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

namespace fs = std::filesystem;

int CountAside(const std::string& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path().filename().string().rfind("GameData.txt.corrupt-", 0) == 0;
    return n;
}

// Once a stack overflow at every launch, as the file stayed in place.
TEST(HostileSave, ADeeplyNestedSaveIsKeptAsideAndTheGamePlaysOnAtEveryLaunch) {
    HeadlessRun game;
    const std::string nested = "{\"IncomeList\":" + std::string(70000, '[') + std::string(70000, ']') + "}";
    std::ofstream(game.DataDir() + "/GameData.txt", std::ios::binary) << nested;

    const RunResult first = game.Run("tap 6 2\nstate\nquit\n");
    ASSERT_TRUE(Played(first));
    EXPECT_NE(first.err.find("nests arrays and objects more than 16 deep"), std::string::npos) << first.err;
    EXPECT_LT(first.err.size(), 2000u) << first.err;
    EXPECT_EQ(CountAside(game.DataDir()), 1);
    EXPECT_GT(first.states.at(0)["money"].get<double>(), 0.0) << "the taps paid";

    const RunResult second = game.Run("state\nquit\n");
    ASSERT_TRUE(Played(second));
    EXPECT_EQ(second.err.find("GameData.txt"), std::string::npos) << "the fresh save reads: " << second.err;
    EXPECT_EQ(CountAside(game.DataDir()), 1);
    EXPECT_EQ(second.states.at(0)["money"], first.states.at(0)["money"]) << "what was played is kept";
}

}  // namespace
}  // namespace deepnib::test
