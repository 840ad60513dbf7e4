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

// Saves whose values once paid money that play never earned. A finished-building list shorter than the city
// made every finished building pay again each tick; a box count at the top of the int range overflowed the
// site's sum, or finished a site whose other boxes were empty. Each is mended at load and the city pays
// nothing on its own.
TEST(HostileSave, NoValueInASavePaysMoneyThatPlayDidNotEarn) {
    struct Case {
        const char* name;
        void (*edit)(nlohmann::ordered_json& record);
    };
    const Case cases[] = {
        {"ShortFinishedList",
         [](nlohmann::ordered_json& r) {
             r["levels"][0]["BuildingPurchased"] =
                 nlohmann::ordered_json::array({true, true, true, true, true});
         }},
        {"CountAtTheTopOfTheRange",
         [](nlohmann::ordered_json& r) {
             r["levels"][0]["BuildingCount"][3]["BuildingCount"][0] = 2147483647;
         }},
        {"CollectedAtTheTopOfTheRange",
         [](nlohmann::ordered_json& r) { r["levels"][0]["BuildingCollected"][3] = 2147483647; }},
        // Found by the mutation run: the need less this count overflowed.
        {"CountAtTheBottomOfTheRange",
         [](nlohmann::ordered_json& r) {
             r["levels"][0]["BuildingCount"][2]["BuildingCount"][1] = -2147483648;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun game;
        nlohmann::ordered_json record = HeadlessRun::NewPlayerRecord();
        record["totalMoney"] = 380;
        for (auto& stock : record["MinesAmount"]) stock = 400;
        c.edit(record);
        game.WriteSave(record);
        const RunResult r = game.Run(
            "ads nofill\nreview error\ndate 2027-03-05\nwait 1\nstate\npress CityViewButton\nframes "
            "120\nstate\nquit\n");
        ASSERT_TRUE(Played(r));
        ASSERT_EQ(r.states.size(), 2u);
        const double before = r.states[0]["money"], after = r.states[1]["money"];
        EXPECT_EQ(after, before) << "no site of the save was finished by play";
        const nlohmann::ordered_json saved = game.ReadSave();
        EXPECT_EQ(saved["levels"][0]["BuildingPurchased"].size(), 13u) << "written back in the game's shape";
    }
}

// A stage the game does not have opens the nearest city it has, and says so.
TEST(HostileSave, AStageOutsideTheGameOpensTheNearestCity) {
    for (int stage : {-1, 15}) {
        SCOPED_TRACE(stage);
        HeadlessRun game;
        nlohmann::ordered_json record = HeadlessRun::NewPlayerRecord();
        record["UpdateLevelCount"] = stage;
        game.WriteSave(record);
        const RunResult r = game.Run("wait 1\nstate\nquit\n");
        ASSERT_TRUE(Played(r));
        EXPECT_EQ(r.states.at(0)["stage"], stage < 1 ? 1 : 3);
        EXPECT_EQ(r.states.at(0)["scene"], stage < 1 ? "LevelUpdate1" : "LevelUpdate3");
        EXPECT_NE(r.err.find("UpdateLevelCount"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace deepnib::test
