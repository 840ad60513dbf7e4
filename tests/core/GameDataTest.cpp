/*
 * Tests the game's record: the setters that clamp what they are given, the resets that clear part
 * of it, the index-checked access to its lists, and the authored JSON it starts from. Most reset
 * tests begin with Played, which loads the authored record and moves fields away from their reset
 * values, so a field that a reset clears can be told from one it leaves alone. A copy taken before
 * the reset gives the expected value of what must survive. The shared record is one object for the
 * whole process, so the test that fills it resets it both before and after.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "game/core/GameData.h"
#include "game/core/GameDataJson.h"
#include "platform/KeyValueStore.h"

using namespace deepnib;

namespace {

using coretest::TempDir;

// Money stays a number the save can hold: never below zero, never infinite.
TEST(GameDataProperties, TotalMoneyStaysBetweenZeroAndTheLargestFloat) {
    struct Case {
        float set, stored;
    };
    // kMax * 2.f overflows to infinity, so that case and the explicit infinity both expect kMax.
    // NaN has its own case because it compares false with every number, and a clamp built only
    // from < and > would let it through; the expected result is 0.
    constexpr float kMax = std::numeric_limits<float>::max();
    for (Case c : {Case{-5.f, 0.f}, Case{12.5f, 12.5f}, Case{0.f, 0.f}, Case{-0.001f, 0.f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.f}, Case{kMax, kMax},
                   Case{kMax * 2.f, kMax}, Case{std::numeric_limits<float>::infinity(), kMax}}) {
        GameData data;
        data.SetTotalMoney(c.set);
        EXPECT_EQ(data.TotalMoney(), c.stored) << "set " << c.set;
    }
}

TEST(GameDataProperties, PenIndexIsCappedByThePenCountOnly) {
    struct Case {
        int pens, set, stored;
    };
    // The upper bound is the pen count minus one and there is no lower bound. With 5 pens, 7 is
    // stored as 4 while -1 stays -1; with 0 pens the bound itself is -1, so 3 is stored as -1.
    for (Case c :
         {Case{5, 7, 4}, Case{5, 2, 2}, Case{5, -1, -1}, Case{5, 4, 4}, Case{1, 3, 0}, Case{0, 3, -1}}) {
        GameData data;
        data.penCount = c.pens;
        data.SetPenIndex(c.set);
        EXPECT_EQ(data.PenIndex(), c.stored) << c.pens << " pens, set " << c.set;
    }
    GameData noRoster;
    noRoster.SetPenIndex(99);
    EXPECT_EQ(noRoster.PenIndex(), 99) << "without a run controller nothing bounds it";
}

// A record with every field away from its reset value.
GameData Played() {
    GameData d;
    std::string error;
    // The authored lists have to be loaded before the element writes further down, which index
    // straight into them: a blank record has empty lists, and MinesAmount[15] would write past the
    // end. The check is an EXPECT because a fatal ASSERT returns without a value, which a function
    // that returns a record cannot do.
    EXPECT_TRUE(LoadAuthoredGameData(d, DEEPNIB_CONTENT_DIR, error)) << error;
    d.SetTotalMoney(5000.f);
    d.LevelCount = 1;
    d.UpdateLevelCount = 2;
    d.BuildingLevel = 9;
    d.PowerUpIndex = 3;
    d.StaminaIndex = 4;
    d.IncomeIndex = 5;
    d.ActiveLootLevelIndex = 6;
    d.MaxStamina = 40.f;
    d.HighScoreDepth = -30.5f;
    d.NewZoneCost = 2500.f;
    d.lastGiftDay = 12;
    d.lastGiftMonth = 3;
    d.lastGiftYear = 2026;
    d.RewardedIndex = 4;
    d.x2RewardDay = 10;
    d.x4RewardDay = 11;
    d.x2or4Reward = 4.f;
    d.SetPenIndex(3);
    d.NewAreaAvailable = true;
    d._isTouchedTheMagma = true;
    d.GetFirstDailyReward = true;
    d.DestroyedBlocks = {"Block1", "Block7"};
    d.DestroyedTreasures = {"Treasure2"};
    d.MinesAmount[0] = 150;
    d.MinesAmount[15] = 3;
    d.CollectedRewardDayBools[2] = true;
    // Each entry of levels gets the same marks, so a reset that misses one entry shows up when the
    // tests go through them one by one.
    for (Levels& level : d.levels) {
        level.BuildingCollected[1] = 7;
        level.BuildingPurchased[0] = true;
        // The outer list has one entry per building and the inner one holds that building's
        // counters. The authored inner lists have at least two elements, so index 1 exists.
        level.BuildingCount[2].BuildingCount[1] = 9;
    }
    return d;
}

TEST(GameDataResets, NextCityResetClearsOneCityAndKeepsTheRest) {
    GameData d = Played();
    // The copy is taken before the reset, as it supplies both the list lengths and the values that
    // must not change.
    const GameData before = d;
    d.NextCityReset();

    EXPECT_EQ(d.TotalMoney(), 0.f);
    EXPECT_EQ(d.StaminaIndex, 0);
    EXPECT_EQ(d.IncomeIndex, 0);
    EXPECT_EQ(d.PowerUpIndex, 0);
    EXPECT_EQ(d.PenIndex(), 0);
    EXPECT_EQ(d.HighScoreDepth, 0.f);
    EXPECT_EQ(d.ActiveLootLevelIndex, 0);
    EXPECT_TRUE(d.DestroyedBlocks.empty());
    EXPECT_TRUE(d.DestroyedTreasures.empty());
    // Comparing whole vectors checks the length as well as the contents: a reset that emptied the
    // list instead of zeroing its 16 elements would fail here.
    EXPECT_EQ(d.MinesAmount, std::vector<int>(16, 0));
    for (size_t i = 0; i < d.levels.size(); ++i) {
        EXPECT_EQ(d.levels[i].BuildingPurchased, std::vector<bool>(13, false));
        // This has to stop the test when the sizes differ, because the loop below uses one index
        // for both records.
        ASSERT_EQ(d.levels[i].BuildingCount.size(), before.levels[i].BuildingCount.size());
        for (size_t b = 0; b < d.levels[i].BuildingCount.size(); ++b)
            EXPECT_EQ(d.levels[i].BuildingCount[b].BuildingCount,
                      std::vector<int>(before.levels[i].BuildingCount[b].BuildingCount.size(), 0));
        EXPECT_EQ(d.levels[i].BuildingCollected, before.levels[i].BuildingCollected) << "never reset";
    }
    // What carries over to the next city.
    EXPECT_EQ(d.UpdateLevelCount, 2);
    EXPECT_EQ(d.BuildingLevel, 9);
    EXPECT_EQ(d.NewZoneCost, 2500.f);
    EXPECT_TRUE(d.NewAreaAvailable);
    EXPECT_EQ(d.x2or4Reward, 4.f);
    EXPECT_EQ(d.lastGiftDay, 12);
    EXPECT_EQ(d.lastGiftMonth, 3);
    EXPECT_EQ(d.lastGiftYear, 2026);
    EXPECT_EQ(d.RewardedIndex, 4);
    EXPECT_EQ(d.x2RewardDay, 10);
    EXPECT_EQ(d.x4RewardDay, 11);
    EXPECT_TRUE(d.GetFirstDailyReward);
    EXPECT_TRUE(d._isTouchedTheMagma);
    EXPECT_EQ(d.CollectedRewardDayBools, before.CollectedRewardDayBools);
    EXPECT_EQ(d.IncomeList, before.IncomeList);
    EXPECT_EQ(d.LevelCount, 1);
    EXPECT_EQ(d.MaxStamina, 40.f);
}

TEST(GameDataResets, ResetDataGivesAFreshGame) {
    GameData d = Played();
    const GameData before = d;
    d.ResetData();

    EXPECT_EQ(d.TotalMoney(), 0.f);
    EXPECT_EQ(d.PenIndex(), 0);
    // A fresh game is not all zeros: the zone cost returns to 10000, the stage to 1 and the reward
    // factor to 1. NextCityReset keeps all three of these as they were.
    EXPECT_EQ(d.NewZoneCost, 10000.f);
    EXPECT_EQ(d.UpdateLevelCount, 1);
    EXPECT_EQ(d.BuildingLevel, 0);
    EXPECT_EQ(d.x2or4Reward, 1.f);
    // Played gives all six fields positive values, so any one of them left as it was would make
    // the sum positive.
    EXPECT_EQ(
        d.lastGiftDay + d.lastGiftMonth + d.lastGiftYear + d.RewardedIndex + d.x2RewardDay + d.x4RewardDay,
        0);
    EXPECT_FALSE(d.NewAreaAvailable || d._isTouchedTheMagma || d.GetFirstDailyReward);
    EXPECT_EQ(d.MinesAmount, std::vector<int>(16, 0));
    EXPECT_EQ(d.levels[0].BuildingPurchased, std::vector<bool>(13, false));
    EXPECT_EQ(d.levels[2].BuildingCount[2].BuildingCount, std::vector<int>(2, 0));
    // Left alone.
    EXPECT_EQ(d.LevelCount, 1);
    EXPECT_EQ(d.HowManyLevel, 3);
    EXPECT_EQ(d.MaxStamina, 40.f);
    EXPECT_EQ(d.IncomeList, before.IncomeList);
    EXPECT_EQ(d.CollectedRewardDayBools, before.CollectedRewardDayBools);
    EXPECT_EQ(d.levels[0].BuildingCollected, before.levels[0].BuildingCollected);
}

TEST(GameDataResets, OnlyTheFirstHowManyLevelEntriesAreCleared) {
    // HowManyLevel limits how far the reset walks through levels. With 2, entries 0 and 1 lose
    // their purchase and entry 2 keeps it; with 0, none is cleared. That is why the expected value
    // of the flag is i >= howMany.
    for (int howMany : {0, 2}) {
        GameData d = Played();
        d.HowManyLevel = howMany;
        d.ResetData();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.levels[size_t(i)].BuildingPurchased[0], i >= howMany)
                << "HowManyLevel " << howMany << ", entry " << i;
        EXPECT_EQ(d.TotalMoney(), 0.f) << "the rest is cleared whatever HowManyLevel says";
        EXPECT_EQ(d.MinesAmount[0], 0);
    }
}

TEST(GameDataResets, PenIndexGoesThroughTheClamp) {
    GameData d = Played();
    // No pens makes the upper bound -1, so the 0 that the reset asks for is stored as -1. A reset
    // that wrote the field directly, past the setter, would leave 0 here.
    d.penCount = 0;
    d.NextCityReset();
    EXPECT_EQ(d.PenIndex(), -1) << "0 clamped to a pen count of 0 - 1";
}

TEST(GameDataResets, ResetListKeepsLengths) {
    std::vector<int> ints{1, 2, 3};
    // Both element types are tried because std::vector<bool> packs its elements and hands out
    // proxy objects instead of bool references, so code that works for the int list need not work
    // for this one.
    std::vector<bool> bools{true, false, true};
    GameData::ResetList(ints);
    GameData::ResetList(bools);
    EXPECT_EQ(ints, std::vector<int>(3, 0));
    EXPECT_EQ(bools, std::vector<bool>(3, false));
}

TEST(GameDataResets, FullSourceFillsMoneyAndMaterial) {
    GameData d = Played();
    d.FullSource();
    EXPECT_EQ(d.TotalMoney(), 1000000.f);
    EXPECT_EQ(d.ActiveLootLevelIndex, 9);
    // The amounts are set, not added to: the first one was 150 in Played and still ends at 10000
    // like the others.
    EXPECT_EQ(d.MinesAmount, std::vector<int>(16, 10000));
}

class GameDataWorldTest : public coretest::WorldTest {};

TEST_F(GameDataWorldTest, ClearPlayerPrefsEmptiesTheStore) {
    world().prefs().SetInt("FirstBuild", 1);
    world().prefs().SetString("AdsOpened1", "x");
    // The call is made on a blank temporary record with no argument, so the store it empties is
    // the one of the world that the fixture keeps running.
    GameData().ClearPlayerPrefs();
    EXPECT_FALSE(world().prefs().HasKey("FirstBuild"));
    EXPECT_FALSE(world().prefs().HasKey("AdsOpened1"));
}

TEST(GameDataIndexSafety, IncomeAtClampsIntoTheTable) {
    GameData d;
    // An empty table has no index to clamp to, so it needs an answer of its own, which is 0.
    EXPECT_EQ(d.IncomeAt(0), 0.f) << "an empty table pays nothing";
    d.IncomeList = {1.f, 2.f, 3.f};
    struct Case {
        int index;
        float income;
    };
    // Indices below the table give its first entry and those past it give the last: -5 pays 1 and
    // 3 pays 3. The two extreme integers would expose a bounds check whose own arithmetic
    // overflows.
    for (Case c : {Case{0, 1.f}, Case{2, 3.f}, Case{-5, 1.f}, Case{3, 3.f}, Case{INT32_MAX, 3.f},
                   Case{INT32_MIN, 1.f}})
        EXPECT_EQ(d.IncomeAt(c.index), c.income) << "index " << c.index;
}

TEST(GameDataIndexSafety, CurrentLevelIsNullOutsideLevels) {
    GameData d;
    d.levels.resize(2);
    // LevelCount is used as an index into levels here, not as a number of levels. With two
    // entries, 0 and 1 are valid and 2 is the first one outside.
    for (int index : {-1, 2, INT32_MAX, INT32_MIN}) {
        d.LevelCount = index;
        EXPECT_EQ(d.CurrentLevel(), nullptr) << "LevelCount " << index;
    }
    d.LevelCount = 1;
    // Equal addresses show that the caller gets the record's own entry and not a copy, so writes
    // through it change the record. Like any pointer into a vector, it must not be kept across a
    // resize of levels.
    EXPECT_EQ(d.CurrentLevel(), &d.levels[1]);
}

TEST(GameDataIndexSafety, ListHelpersReportNothingOutsideTheList) {
    std::vector<int> amounts{4, 5};
    std::vector<bool> days{false, true};
    // The three helpers report a bad index in different ways: ListAt gives null, ListValue the
    // fallback, which is false for bools when none is passed, and ListSet returns false and writes
    // nothing. Bools are read by value, since a packed bool has no address of its own to return.
    EXPECT_EQ(ListAt(amounts, 1), &amounts[1]);
    EXPECT_EQ(ListAt(amounts, 2), nullptr);
    EXPECT_EQ(ListAt(amounts, -1), nullptr);
    EXPECT_EQ(ListValue(amounts, -3, 99), 99);
    EXPECT_TRUE(ListValue(days, 1));
    EXPECT_FALSE(ListValue(days, 7));
    EXPECT_FALSE(ListSet(days, 2, true));
    EXPECT_FALSE(ListSet(amounts, INT32_MIN, 1));
    EXPECT_EQ(amounts, (std::vector<int>{4, 5}));
    EXPECT_TRUE(ListSet(days, 0, true));
    EXPECT_TRUE(days[0]);
}

TEST(AuthoredGameData, HoldsWhatTheGameNeeds) {
    GameData d;
    std::string error;
    ASSERT_TRUE(LoadAuthoredGameData(d, DEEPNIB_CONTENT_DIR, error)) << error;
    EXPECT_EQ(d.UpdateLevelCount, 1);
    EXPECT_EQ(d.LevelCount, 0);
    EXPECT_GE(d.HowManyLevel, 3);
    // ResetData clears the first HowManyLevel entries of levels, so the list has to be at least
    // that long.
    ASSERT_GE(int(d.levels.size()), d.HowManyLevel);
    ASSERT_NE(d.CurrentLevel(), nullptr);
    // Every building slot of every layout has its saved lists.
    for (const Levels& level : d.levels) {
        EXPECT_EQ(level.BuildingCollected.size(), 13u);
        EXPECT_EQ(level.BuildingPurchased.size(), 13u);
        ASSERT_EQ(level.BuildingCount.size(), 13u);
        for (const LevelBuildingCount& b : level.BuildingCount) {
            EXPECT_GE(b.BuildingCount.size(), 2u);
            EXPECT_LE(b.BuildingCount.size(), 4u);
        }
    }
    ASSERT_GE(d.IncomeList.size(), 40u);
    EXPECT_EQ(d.IncomeList[0], 1.f);
    // Equal neighbours fail too: each step of the table has to pay more than the one before it.
    for (size_t i = 1; i < d.IncomeList.size(); ++i) EXPECT_GT(d.IncomeList[i], d.IncomeList[i - 1]) << i;
    EXPECT_EQ(d.MinesAmount, std::vector<int>(16, 0));
    EXPECT_EQ(d.CollectedRewardDayBools, std::vector<bool>(7, false));
    EXPECT_EQ(d.NewZoneCost, 10000.f);
    EXPECT_EQ(d.x2or4Reward, 1.f);

    // A fresh game already holds what ResetData gives.
    GameData reset = d;
    reset.ResetData();
    std::string a, b;
    // Comparing the written text covers each saved field without naming it, so a field added to
    // the format is checked here as well.
    GameDataJson::Write(d, a);
    GameDataJson::Write(reset, b);
    EXPECT_EQ(a, b);
}

TEST(AuthoredGameData, AFaultNamesTheFileAndTheField) {
    const std::string good = coretest::ReadText(std::string(DEEPNIB_CONTENT_DIR) + "/config/GameData.json");
    ASSERT_FALSE(good.empty());
    struct Case {
        // Each case replaces the first match of one text in a good file with another, and expects
        // the last text within the error. The search is literal, spacing and numbers included, so
        // editing the authored JSON can mean editing these cases; the ASSERT in the loop tells
        // which text was not found.
        std::string from, to, mentions;
    };
    // The faults cover wrong types, a missing key and values that disagree with each other: levels
    // has three entries, so 3 is no index into it and a HowManyLevel of 4 is too many. In the last
    // case the income numbers move under the unknown key x, which keeps the JSON valid while
    // IncomeList itself becomes empty.
    const Case cases[] = {
        {"\"NewZoneCost\": 10000", "\"NewZoneCost\": \"lots\"", "\"NewZoneCost\": expected a number"},
        {"\"NewZoneCost\": 10000,", "", "\"NewZoneCost\": is missing"},
        {"\"LevelCount\": 0", "\"LevelCount\": 3", "\"LevelCount\": 3 is not an index of \"levels\""},
        {"\"HowManyLevel\": 3", "\"HowManyLevel\": 4", "\"HowManyLevel\""},
        {"\"MinesAmount\": [0,", "\"MinesAmount\": [0.5,", "\"MinesAmount\": element 0: expected an integer"},
        {"{\"BuildingCount\": [0, 0]}", "{\"BuildingCount\": [0, false]}",
         "\"levels\": element 0: key \"BuildingCount\": element 0: key \"BuildingCount\": element 1"},
        {"\"IncomeList\": [", "\"IncomeList\": [], \"x\": [", "\"IncomeList\""},
    };
    for (const Case& c : cases) {
        TempDir content;
        std::filesystem::create_directories(content / "config");
        std::string text = good;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        coretest::WriteText(content / "config/GameData.json", text);

        GameData d;
        // 77 is neither the authored 10000 nor a reset value. Several of the faulty files still
        // hold a good NewZoneCost, so a loader that filled the record before finding the fault
        // would overwrite it.
        d.NewZoneCost = 77.f;
        std::string error;
        EXPECT_FALSE(LoadAuthoredGameData(d, content.path(), error)) << c.to;
        EXPECT_NE(error.find(content / "config/GameData.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(d.NewZoneCost, 77.f) << "a refused file changes nothing";
    }
}

TEST(AuthoredGameData, StartSharedLoadsTheSharedRecord) {
    // Another test in the same process may have filled the shared record, so it is emptied first.
    GameData::ResetShared();
    ASSERT_TRUE(GameData::StartShared(DEEPNIB_CONTENT_DIR));
    EXPECT_EQ(GameData::Shared().MinesAmount.size(), 16u);
    GameData::Shared().SetTotalMoney(10.f);
    GameData::ResetShared();
    EXPECT_EQ(GameData::Shared().TotalMoney(), 0.f);
    // After ResetShared the record is blank, without lists, and not the authored one; StartShared
    // has to run again before the lists can be used.
    EXPECT_TRUE(GameData::Shared().MinesAmount.empty());
}

}  // namespace
