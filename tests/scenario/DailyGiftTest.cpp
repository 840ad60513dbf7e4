// The daily gift: a player with enough material opens the city view, the gift panel comes up and the
// first gift pays.
#include <gtest/gtest.h>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

TEST(DailyGift, TheCityViewOpensThePanelAndTheFirstGiftPaysAHundred) {
    HeadlessRun game;
    nlohmann::ordered_json record = HeadlessRun::NewPlayerRecord();
    record["totalMoney"] = 50.5;
    record["MinesAmount"][0] = 121;  // more than 120 of the first material shows the city button
    game.WriteSave(record);

    const RunResult r = game.Run(
        "date 2027-03-05\n"
        "wait 1\n"
        "state\n"
        "press CityViewButton\n"
        "wait 1\n"
        "state\n"
        "wait 0.6\n"
        "state\n"
        "press RewardButton1\n"
        "wait 0.6\n"
        "state\n");
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.states.size(), 4u);
    const auto& mine = r.states[0];
    const auto& waiting = r.states[1];
    const auto& open = r.states[2];
    const auto& taken = r.states[3];

    EXPECT_EQ(mine["prefs"]["CityButtonActive"], 1);
    EXPECT_EQ(mine["dailyGiftOpen"], false);
    const auto cityPresses = r.Lines("press", "CityViewButton");
    ASSERT_FALSE(cityPresses.empty());
    ASSERT_FALSE(cityPresses[0].values.at(0).is_null()) << "the city button is not on screen\n"
                                                        << r.Describe();
    ASSERT_EQ(r.Count("event", "OnCityView"), 1u) << r.Describe();

    EXPECT_EQ(waiting["camera"], "CMCity");
    EXPECT_EQ(waiting["dailyGiftOpen"], false) << "the panel waits 1.5 s after the city view";
    EXPECT_EQ(open["dailyGiftOpen"], true);

    const auto gifts = r.Events("OnDailyGift");
    ASSERT_EQ(gifts.size(), 1u) << r.Describe();
    EXPECT_GT(gifts[0].t, Number(open, "t"));
    EXPECT_EQ(Number(taken, "money"), 150.5);
    EXPECT_EQ(taken["dailyGiftOpen"], false) << "the panel closes once the gift is taken";

    // The periodic save has written the gift's date within the 0.6 s.
    const nlohmann::ordered_json saved = game.ReadSave();
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["lastGiftDay"], 5);
    EXPECT_EQ(saved["lastGiftMonth"], 3);
    EXPECT_EQ(saved["lastGiftYear"], 2027);
    EXPECT_EQ(saved["RewardedIndex"], 1);
    EXPECT_EQ(saved["GetFirstDailyReward"], true);
    EXPECT_EQ(saved["CollectedRewardDayBools"][0], true);
    EXPECT_EQ(saved["totalMoney"].get<double>(), 150.5);
}

}  // namespace
}  // namespace deepnib::test
