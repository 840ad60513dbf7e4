// Buying the size upgrade with money from the upgrade panel, pressed by name through the real hit test.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

// The first size upgrade's price, as the HUD authors it.
double FirstSizePrice() {
    // Reading the price from the game's own content keeps the cases below valid when the HUD's
    // cost changes, since they are stated relative to it.
    std::ifstream in(DEEPNIB_CONTENT_DIR "/templates/HUD.json");
    const nlohmann::json hud = nlohmann::json::parse(in);
    // A component without a type, or a UIManager without a price, throws out of at(). The failure
    // below is reached when no UIManager is found, and its 0.0 is there to complete the function.
    for (const nlohmann::json& component : hud.at("components"))
        if (component.at("type") == "UIManager") return component.at("PowerUpCost").at(0).get<double>();
    ADD_FAILURE() << "the HUD has no UIManager";
    return 0.0;
}

// moneyOverPrice is added to the authored price, so -0.5 is half a coin short whatever the upgrade
// costs.
struct UpgradeCase {
    const char* name;
    double moneyOverPrice;
    bool bought;
};

class SizeUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(SizeUpgrade, PaysForTheNextPenOnlyWhenTheMoneyIsThere) {
    const UpgradeCase& c = GetParam();
    const double price = FirstSizePrice();
    const double money = price + c.moneyOverPrice;
    HeadlessRun game;
    nlohmann::ordered_json record = HeadlessRun::NewPlayerRecord();
    record["totalMoney"] = money;
    // The purse has to be in the save before Run, because the first state is expected to show it
    // already.
    game.WriteSave(record);

    // The three states are taken before the press, right after it and 0.6 s later. A purchase is
    // checked in the second. A refusal is checked in the last, so a late charge would also be
    // caught.
    const RunResult r =
        game.Run("date 2027-03-05\nwait 1\nstate\npress ButtonPower\nstate\nwait 0.6\nstate\n");
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.states.size(), 3u);
    const auto& before = r.states[0];
    const auto& after = r.states[1];
    EXPECT_EQ(Number(before, "money"), money);
    EXPECT_EQ(before["penIndex"], 0);
    EXPECT_EQ(before["powerUpIndex"], 0);
    EXPECT_EQ(before["prefs"]["FirstUpdate"], 0);
    const auto presses = r.Lines("press", "ButtonPower");
    ASSERT_FALSE(presses.empty());
    // Without this check a press that hit nothing would look the same as a refused purchase.
    EXPECT_FALSE(presses[0].values.at(0).is_null()) << "the size button is not on screen";

    const auto upgrades = r.Events("OnPowerUp");
    if (!c.bought) {
        EXPECT_TRUE(upgrades.empty());
        EXPECT_EQ(r.Count("ad", "rewarded"), 0u) << "before the first upgrade a short purse starts no ad";
        EXPECT_EQ(Number(r.states[2], "money"), money);
        EXPECT_EQ(r.states[2]["penIndex"], 0);
        EXPECT_EQ(r.states[2]["powerUpIndex"], 0);
        EXPECT_EQ(r.states[2]["prefs"]["FirstUpdate"], 0);
        return;
    }
    ASSERT_EQ(upgrades.size(), 1u) << r.Describe();
    EXPECT_GE(upgrades[0].frame, presses[0].frame);
    // For ExactlyThePrice this expects a purse of exactly 0.
    EXPECT_EQ(Number(after, "money"), money - price);
    EXPECT_EQ(after["penIndex"], 1);
    EXPECT_EQ(after["powerUpIndex"], 1);
    EXPECT_EQ(after["staminaIndex"], 0);
    EXPECT_EQ(after["incomeIndex"], 0);
    EXPECT_EQ(after["prefs"]["FirstUpdate"], 1);
    EXPECT_EQ(after["gameStarted"], false);

    // The run is over here, so these values come from the save and not from the live state. The
    // save spells the upgrade's index PowerUpIndex, while the state calls it powerUpIndex.
    const nlohmann::ordered_json saved = game.ReadSave();
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["penIndex"], 1);
    EXPECT_EQ(saved["PowerUpIndex"], 1);
    EXPECT_EQ(saved["totalMoney"].get<double>(), money - price);
}

// The cases close in on the comparison: money equal to the price must buy, and half a coin less
// must not.
INSTANTIATE_TEST_SUITE_P(Money, SizeUpgrade,
                         ::testing::Values(UpgradeCase{"WellAboveThePrice", 40.0, true},
                                           UpgradeCase{"ExactlyThePrice", 0.0, true},
                                           UpgradeCase{"HalfACoinShort", -0.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace deepnib::test
