/*
 * Checks the HUD pieces around the upgrade panel by running real frames: the pen bar, a button's
 * shine and pulse, tutorial arrows, the loot stock, the city button and the flying coins. A case
 * puts values in the shared record or the prefs, opens a city scene and then reads scales, fills
 * and texts off the live objects. Widgets notice changed values at their own refreshes, so such a
 * check follows a wait that outlasts the refresh, while the effect of a broadcast can be read
 * without a frame in between.
 */
#include <string>

#include "game/hud/CityView.h"
#include "game/hud/CoinFlight.h"
#include "game/hud/MoneyUI.h"
#include "game/hud/PenSlider.h"
#include "game/hud/TutorialArrow.h"
#include "platform/KeyValueStore.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShineEffect.h"
#include "tests/hud/HudTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace hud_test {
namespace {

class HudWidgetsTest : public HudTestWorld {
  protected:
    float PenFill() const { return Hud("PenSlider/PenSliderFill")->GetComponent<dn::Image>()->fillAmount; }
};

TEST_F(HudWidgetsTest, PenBarStartsAtThePenAndEasesTowardsANewOne) {
    // The fill is the pen's index over the last index, so with 16 pens index 0 gives 0 and index
    // 15 gives 15/15 = 1. Both ends must be right after a single frame, which shows that the bar
    // jumps to its place when the scene starts.
    for (int pen : {0, 15}) {
        Data().SetPenIndex(pen);
        OpenScene("LevelUpdate1", 16);
        Frames(1);
        EXPECT_FLOAT_EQ(PenFill(), pen / 15.f) << "pen " << pen;
    }
    Data().SetPenIndex(0);
    // Opening the scene again at pen 0 puts the bar at 0, so the next change of pen is an ease and
    // not a start.
    OpenScene("LevelUpdate1", 16);
    Frames(1);
    Data().SetPenIndex(3);
    Frames(1);
    EXPECT_GT(PenFill(), 0.f);
    EXPECT_LT(PenFill(), 0.2f * 0.2f) << "one frame closes only about a twelfth of the gap";
    // Pen 3 of 16 aims at 3/15 = 0.2. At about a twelfth of the gap per frame, some 18 frames
    // leave a fifth of the way to go, and the 72 after them bring the rest well under the 0.001
    // tolerance.
    Seconds(0.3f);
    EXPECT_LT(PenFill(), 0.2f);
    Seconds(1.2f);
    EXPECT_NEAR(PenFill(), 0.2f, 0.001f);
}

TEST_F(HudWidgetsTest, UpgradeButtonShinesWhileItCanBePressedAndPulsesEveryFourSeconds) {
    Data().SetTotalMoney(0.f);
    OpenScene("LevelUpdate1", 5, Prices({60, 100, 5000}, {40, 60, 80}, {50, 70, 90}));
    dn::GameObject* button = Hud("UpgradePanel/ButtonPower");
    auto* shine = button->GetComponent<dn::ShineEffect>();
    // This passes the 4 s tick with no money against a price of 60, so the tick finds a closed
    // button and must skip its pulse.
    Seconds(4.3f);
    EXPECT_FALSE(shine->enabled());
    EXPECT_EQ(button->transform().localScale(), glm::vec3(1.f)) << "no pulse while it cannot be pressed";

    Data().SetTotalMoney(60.f);
    Seconds(0.25f);
    EXPECT_TRUE(shine->enabled()) << "shines within 0.1 s of the panel's refresh";
    // The clock now stands at 4.3 + 0.25 + 3.3 = 7.85 s, just before the 8 s tick. The 60 frames
    // below cover that tick, and the last second ends at about 9.85 s, before the 12 s one could
    // start another pulse.
    Seconds(3.3f);
    EXPECT_EQ(button->transform().localScale(), glm::vec3(1.f)) << "the next pulse comes at the 8 s tick";
    float peak = 0.f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        peak = std::max(peak, button->transform().localScale().x);
    }
    EXPECT_GT(peak, 1.02f) << "pulsing";
    EXPECT_LE(peak, 1.1f + 1e-5f) << "a pulse peaks at 1.1 times the scale";
    Seconds(1.f);
    EXPECT_NEAR(button->transform().localScale().x, 1.f, 1e-4f) << "the pulse settles back";
}

TEST_F(HudWidgetsTest, ArrowShowsOnlyWhileItsStepIsUnderWay) {
    OpenScene("LevelUpdate1", 5);
    auto makeArrow = [&](TutorialArrowEnum arrow) {
        dn::GameObject* o = world->CreateObject("Arrow");
        // The object stays inactive while the component is added, so its arrow is chosen before
        // activation lets it decide. Reading activeSelf right after SetActive(true) then tells
        // whether it switched itself off.
        o->SetActive(false);
        o->AddComponent<TutorialArrow>()->tutorialArrowEnum = arrow;
        o->SetActive(true);
        return o->activeSelf();
    };
    // Each arrow shows only while its own step is under way, so a relaunch mid-tutorial brings back the
    // one the player was following and never both.
    struct Case {
        int firstCityView;
        int firstBuild;
        int firstMineArea;
        bool arrow1Shown;
        bool arrow2Shown;
    } cases[] = {
        {0, 0, 0, false, false}, {1, 0, 0, true, false}, {1, 1, 0, false, true}, {1, 1, 1, false, false}};
    for (const Case& c : cases) {
        world->prefs().SetInt("FirstCityView", c.firstCityView);
        world->prefs().SetInt("FirstBuild", c.firstBuild);
        world->prefs().SetInt("FirstMineArea", c.firstMineArea);
        const std::string where =
            std::to_string(c.firstCityView) + std::to_string(c.firstBuild) + std::to_string(c.firstMineArea);
        EXPECT_EQ(makeArrow(TutorialArrowEnum::Arrow1), c.arrow1Shown) << where;
        EXPECT_EQ(makeArrow(TutorialArrowEnum::Arrow2), c.arrow2Shown) << where;
    }
}

// The pen still breaks pieces while it glides home under the city view: that material must reach the
// stock, and the loot bar the city shows, or the city's last sites can never be filled.
TEST_F(HudWidgetsTest, MaterialMinedWhileTheCityShowsStillCounts) {
    OpenScene("LevelUpdate1", 5);
    Settle();
    // The event alone is enough to bring up the city's stock here; no button is pressed.
    EventManager::Broadcast(GameEvent::OnCityView);
    Seconds(0.5f);
    ASSERT_TRUE(Hud("LootBar")->activeInHierarchy()) << "the city shows the stock";
    const int before = Data().MinesAmount[2];
    EventManager::Broadcast(GameEvent::OnMineLootBar, 2);
    EXPECT_EQ(Data().MinesAmount[2], before + 2);
    Seconds(0.2f);
    // Slot 2 of the stock is drawn on the third panel, because the slots count from 0 and the
    // panels from 1.
    EXPECT_EQ(Hud("LootBar")->Find("LootPanel3/Loot3/Count")->GetComponent<dn::Text>()->text,
              std::to_string(before + 2));
}

TEST_F(HudWidgetsTest, CityButtonAppearsWithItsKeyAndLosesItsHandAfterTheFirstVisit) {
    OpenScene("LevelUpdate1", 5);
    dn::GameObject* button = Hud("CityViewButton");
    Frames(1);
    EXPECT_EQ(button->transform().localScale(), glm::vec3(0.f));
    // A button scaled to zero stays active but has no centre to touch, so a tap cannot find it.
    EXPECT_EQ(ui->ElementCenter("CityViewButton"), std::nullopt);

    world->prefs().SetInt("CityButtonActive", 1);
    Seconds(0.12f);
    EXPECT_EQ(button->transform().localScale(), glm::vec3(1.f));
    EXPECT_TRUE(button->GetChild(2)->activeSelf()) << "the hand points at it until the first city view";

    world->prefs().SetInt("CityButtonActive", 7);
    // Half size is a value that neither the hidden state (0) nor the shown state (1) would write,
    // so finding it untouched proves that a value of 7 triggers neither.
    button->transform().SetLocalScale(glm::vec3(0.5f));
    Seconds(0.12f);
    EXPECT_EQ(button->transform().localScale(), glm::vec3(0.5f)) << "other values leave it";

    world->prefs().SetInt("CityButtonActive", 1);
    world->prefs().SetInt("FirstCityView", 1);
    Seconds(0.12f);
    EXPECT_FALSE(button->GetChild(2)->activeSelf());
}

TEST_F(HudWidgetsTest, IconPositionIsTheWorldPointDrawnAtTheCoinAtTheTargetsDepth) {
    OpenScene("LevelUpdate1", 5);
    auto* camera = world->FindObjectByName("MainCamera")->GetComponent<dn::Camera>();
    auto* money = Hud("MoneyPanel")->GetComponent<MoneyUI>();
    ASSERT_NE(money, nullptr);
    const glm::vec3 target{3.f, -4.f, 5.f};
    const glm::vec3 at = money->GetIconPosition(target);
    // The check goes the other way round: the world point is projected back to the screen and must
    // land on the coin icon. The camera stands at z = -10 and the target at z = 5, so the point
    // has to lie 15 units ahead.
    const glm::vec3 screen = camera->WorldToScreenPoint(at);
    const glm::vec2 icon = Hud("MoneyPanel/CoinIcon")->GetComponent<dn::RectTransform>()->Center();
    EXPECT_NEAR(screen.x, icon.x, 0.01f);
    EXPECT_NEAR(screen.y, icon.y, 0.01f);
    EXPECT_NEAR(at.z, target.z, 1e-4f) << "a camera looking along z puts the point at the target's depth";
}

// Coins fly from the pen into the counter: no more than one per interval however fast pieces break, a
// treasure's handful at once, none before the run is ready, each landing on the coin icon, and the counter
// pops and settles back to its own size.
TEST_F(HudWidgetsTest, CoinsFlyFromThePenIntoTheCounterWhichPopsAsTheyLand) {
    OpenScene("LevelUpdate1", 5);
    auto* flight = Hud("CoinFlights")->GetComponent<CoinFlight>();
    ASSERT_NE(flight, nullptr);
    const GameManager* run = GameManager::Instance();
    ASSERT_NE(run, nullptr);
    ASSERT_FALSE(run->GameReadyToStart());
    EventManager::Broadcast(GameEvent::OnDig);
    EXPECT_EQ(flight->CoinsInFlight(), 0) << "no coin before the run may start";
    ASSERT_TRUE(RunUntil([&] { return run->GameReadyToStart(); }));

    const glm::vec2 icon = Hud("MoneyPanel/CoinIcon")->GetComponent<dn::RectTransform>()->Center();
    dn::GameObject* pill = Hud("MoneyPanel");
    const float money = Data().TotalMoney();
    int most = 0;
    float biggest = 1.f, nearest = 1e9f;
    for (int frame = 0; frame < 60; ++frame) {
        EventManager::Broadcast(GameEvent::OnDig);  // a break every frame
        Frames(1);
        most = std::max(most, flight->CoinsInFlight());
        biggest = std::max(biggest, pill->transform().localScale().x);
        for (int i = 0; i < Hud("CoinFlights")->childCount(); ++i) {
            dn::GameObject* coin = Hud("CoinFlights")->GetChild(i);
            // Inactive children are left out, so a coin that is not flying cannot satisfy the
            // distance check.
            if (coin->activeSelf())
                nearest =
                    std::min(nearest, glm::distance(coin->GetComponent<dn::RectTransform>()->Center(), icon));
        }
    }
    EXPECT_GE(most, 2);
    // A flight that lasts n whole intervals can overlap n later launches, plus the coin itself.
    // With a flight of 0.5 s and an interval of 0.2 s, for example, the bound would be int(2.5) +
    // 1 = 3.
    EXPECT_LE(most, int(flight->flightSeconds / flight->interval) + 1) << "at most one coin per interval";
    EXPECT_LT(nearest, 40.f) << "coins reach the icon";
    EXPECT_GT(biggest, 1.02f) << "the counter pops";
    EXPECT_FLOAT_EQ(Data().TotalMoney(), money) << "coins show money; they add none";

    // The coins still in the air must land first, or they would be counted with the treasure's
    // handful below.
    Seconds(1.f);
    EXPECT_EQ(flight->CoinsInFlight(), 0);
    EXPECT_FLOAT_EQ(pill->transform().localScale().x, 1.f) << "the counter settles at its own size";

    EventManager::Broadcast(GameEvent::OnFoundTreasure, 50.f);
    EXPECT_EQ(flight->CoinsInFlight(), flight->treasureCoins) << "a treasure sends a handful at once";
}

}  // namespace
}  // namespace hud_test
