/*
 * Checks that the authored content fits the code that uses it. The price test reads the template
 * files as JSON and compares table lengths and order with the pen lists and the game's income
 * list, without opening a scene. The other tests open the first city with 16 pens and look at the
 * live HUD, by object path, child position and hit test. Renaming or reordering objects in the HUD
 * template can therefore fail here even when the screen looks the same.
 */
#include "game/mine/MineLootBar.h"
#include "game/mine/StaminaBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/AdBreak.h"
#include "tests/hud/HudTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace hud_test {
namespace {

// A file that cannot be opened makes the parser throw on empty input, so the test fails instead of
// going on with no data.
nlohmann::json ReadContent(const std::string& rel) {
    std::ifstream in(std::filesystem::path(DEEPNIB_CONTENT_DIR) / rel);
    return nlohmann::json::parse(in);
}

// Gives the first component of that type as a reference into `object`, which must outlive the use
// of the result.
const nlohmann::json& ComponentOf(const nlohmann::json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return c;
    // Static, so the reference stays valid after the return. Looking up a key in this constant
    // null throws, so a component that is not there fails the test.
    static const nlohmann::json none;
    return none;
}

// The pens of a city's run controller, as its content lists them.
size_t PensOf(int city) {
    // Held in a local because ComponentOf() returns a reference into it.
    const nlohmann::json root = ReadContent("templates/GameRoot" + std::to_string(city) + ".json");
    return ComponentOf(root, "GameManager")["allPens"].size();
}

class HudContentTest : public HudTestWorld {};

TEST_F(HudContentTest, PriceTablesCoverEveryLevelThePlayerCanReach) {
    // Stored by value: the parsed file is a temporary that is gone after this statement.
    const nlohmann::json panel = ComponentOf(ReadContent("templates/HUD.json"), "UIManager");
    const auto power = panel["PowerUpCost"].get<std::vector<int>>();
    const auto stamina = panel["StaminaCost"].get<std::vector<int>>();
    const auto income = panel["IncomeCost"].get<std::vector<int>>();
    // One size price per pen upgrade of the first city, then the next city's price.
    EXPECT_EQ(power.size(), PensOf(1));
    // All cities share the one price table, so a later city may have fewer pens than it has
    // entries, but not more.
    for (int city : {2, 3}) EXPECT_LE(PensOf(city), power.size()) << "city " << city;
    // Income levels are bought up to the table's last entry, and each one must pay something.
    EXPECT_EQ(income.size(), GameData::Shared().IncomeList.size());
    EXPECT_GE(stamina.size(), 2u);
    // The size prices rise; the next city's price stands apart from them and only has to be a price.
    ASSERT_GE(power.size(), 2u);
    // Leaves out the last entry, the next city's price, from the rising check. Taking one off the
    // end needs a table that is not empty, which the ASSERT before it ensures.
    const std::vector<int> sizes(power.begin(), power.end() - 1);
    EXPECT_GT(power.back(), 0) << "the next city's price";
    for (const auto* table : {&sizes, &stamina, &income}) {
        ASSERT_FALSE(table->empty());
        EXPECT_GT(table->front(), 0);
        // Strictly rising: two equal neighbours fail as well.
        for (size_t i = 1; i < table->size(); ++i) EXPECT_GT((*table)[i], (*table)[i - 1]) << "entry " << i;
    }
}

TEST_F(HudContentTest, EveryNamedControlIsThereWithTheChildrenItsCodeReads) {
    OpenScene("LevelUpdate1", 16);
    for (const char* path : {"TouchArea",
                             "MoneyPanel/MoneyText",
                             "MoneyPanel/CoinIcon",
                             "SettingsButton",
                             "HeatBar/StaminaBarRed",
                             "PenSlider/PenSliderFill",
                             "CitySlider",
                             "LootBar",
                             "CityViewButton",
                             "UpgradePanel/ButtonPower",
                             "UpgradePanel/ButtonStamina",
                             "UpgradePanel/ButtonIncome",
                             "UpgradePanel/ButtonNextLevel",
                             "UpgradePanel/RWSizeUpButton",
                             "UpgradePanel/RWStaminaButton",
                             "UpgradePanel/RWIncomeButton",
                             "ClickHand",
                             "DragHand",
                             "DailyRewardPanel",
                             "DailyRewardPanel/DailyRewardExit",
                             "AdBreak"})
        EXPECT_NE(hud->Find(path), nullptr) << path;

    // The looks of an upgrade button are told apart by child position: child 2 is the pay look,
    // shown at the start, and child 3 is hidden. Their order in the template has to stay.
    for (const char* button : {"ButtonPower", "ButtonStamina", "ButtonIncome", "ButtonNextLevel"}) {
        dn::GameObject* b = Hud(std::string("UpgradePanel/") + button);
        EXPECT_GE(b->childCount(), 4) << button;
        EXPECT_TRUE(b->GetChild(2)->activeSelf()) << button << " starts with the pay look";
        EXPECT_FALSE(b->GetChild(3)->activeSelf()) << button;
    }
    EXPECT_EQ(Hud("CityViewButton")->GetChild(2)->name(), "Hand");
    for (int i = 1; i <= 7; ++i) {
        dn::GameObject* b = Hud("DailyRewardPanel/RewardButton" + std::to_string(i));
        ASSERT_NE(b->GetChild(1), nullptr);
        EXPECT_NE(b->GetChild(1)->GetComponent<dn::Image>(), nullptr) << "reward button " << i;
    }
    EXPECT_EQ(DailyReward::Instance()->RewardButtons.size(), 7u);
    EXPECT_EQ(Hud("DailyRewardPanel")->transform().localScale(), glm::vec3(0.f));

    // One loot entry for each of the 16 pens opened. The first child of an entry holds its text,
    // and its parent is the panel that stays inactive at first.
    auto* loot = hud->GetComponent<MineLootBar>();
    ASSERT_NE(loot, nullptr) << "the loot counter sits on the HUD itself, active in both views";
    ASSERT_EQ(loot->Mines.size(), 16u);
    for (const dn::ObjectRef& entry : loot->Mines) {
        ASSERT_TRUE(entry);
        EXPECT_NE(entry->GetChild(0)->GetComponent<dn::Text>(), nullptr) << entry->name();
        EXPECT_FALSE(entry->parent()->activeSelf()) << entry->name() << "'s panel waits for its material";
    }
    EXPECT_NE(StaminaBar::Instance()->StaminaBarRed.Get(), nullptr);
    EXPECT_NE(AdBreak::Instance(), nullptr);
    for (const dn::ObjectRef& o : panel->MiningCanvasObjects)
        EXPECT_TRUE(o) << "a mine screen object is missing";
    // Fixes the bar's place at the end of the list, not just its presence in it.
    EXPECT_EQ(panel->CityCanvasObjects.back(), dn::ObjectRef(Hud("CitySlider")));
}

TEST_F(HudContentTest, TheScreenCentreAndTheHandsLetTouchesThroughToTheMine) {
    Data().SetTotalMoney(0.f);
    OpenScene("LevelUpdate1", 16);
    Frames(2);
    ASSERT_TRUE(Hud("ClickHand")->activeSelf()) << "a new player sees the tap hand";
    dn::GameObject* touch = Hud("TouchArea");
    // The first child is drawn first and so lies lowest; a hit test reaches it only where nothing
    // above takes the touch.
    EXPECT_EQ(hud->GetChild(0), touch) << "the touch area lies beneath everything else";
    // Points in and around the middle of the screen. A control that covered one of them and took
    // touches would be returned in place of the touch area.
    for (glm::vec2 p : {glm::vec2{540, 960}, glm::vec2{540, 640}, glm::vec2{540, 1250}, glm::vec2{300, 1000},
                        glm::vec2{780, 900}})
        EXPECT_EQ(ui->HitTest(p), touch) << p.x << ", " << p.y;
    // The point is read from the hand itself, so the check follows it if the layout moves.
    const glm::vec2 tapHand = Hud("ClickHand")->GetComponent<dn::RectTransform>()->Center();
    EXPECT_EQ(ui->HitTest(tapHand), touch) << "the tap hand shows where to tap and must not take the tap";

    // Switches to the city view and gives the HUD a moment to follow before the drag hand is
    // tried.
    CameraManager::Instance()->cMCamEnum = CMCam::CMCity;
    Seconds(0.15f);
    dn::GameObject* dragHand = Hud("DragHand");
    // Switched on by the test, since a hidden hand would not show whether it takes touches. Only
    // the hand itself is ruled out as the target; whatever lies under it in this view may answer.
    dragHand->SetActive(true);
    EXPECT_NE(ui->HitTest(dragHand->GetComponent<dn::RectTransform>()->Center()), dragHand);
}

}  // namespace
}  // namespace hud_test
