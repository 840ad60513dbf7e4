/*
 * Drives the HUD's size, stamina and income upgrades through taps and direct panel calls, and
 * checks what a press does to the money, the upgrade indexes, the events and the save file. The
 * upgrade cases fill the shared record, open a scene with short known price tables and let the
 * panel refresh before they press, since the buttons follow the record at refreshes. The
 * FirstUpdate pref splits the panel's behaviour: at 0 a button that cannot be paid for is closed,
 * at 1 it starts a rewarded ad instead. The later cases cover the money text, the mine and city
 * views, the hands, the daily gift, the level cards and the crash banner.
 */
#include "game/hud/UIManager.h"
#include "platform/KeyValueStore.h"
#include "platform/NumberFormat.h"
#include "tests/hud/HudTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace hud_test {
namespace {

enum class Kind { Size, Stamina, Income };

// The first two names are bare object names, as Tap and ElementCenter take them, and need
// "UpgradePanel/" in front for Hud and HudButton. The label is already a full path below the HUD
// root.
struct KindCase {
    Kind kind;
    const char* button;
    const char* freeButton;
    const char* label;
};

// The order matters: TableEndTest picks its rows from here by position. The button names also
// become the suffixes of the test names, so they must stay unique and free of punctuation.
const KindCase kKinds[] = {
    {Kind::Size, "ButtonPower", "RWSizeUpButton", "UpgradePanel/ButtonPower/Price"},
    {Kind::Stamina, "ButtonStamina", "RWStaminaButton", "UpgradePanel/ButtonStamina/Price"},
    {Kind::Income, "ButtonIncome", "RWIncomeButton", "UpgradePanel/ButtonIncome/Price"},
};

// Returns a reference into the record, so the tests use it both to read an index and to set one.
int& IndexOf(GameData& d, Kind kind) {
    return kind == Kind::Size ? d.PowerUpIndex : kind == Kind::Stamina ? d.StaminaIndex : d.IncomeIndex;
}

class UpgradePanelTest : public HudTestWorld {
  protected:
    // Known tables in place of the authored ones.
    static HudEdit DefaultTables() {
        // For stamina and income the last entry marks the end of the row and is not charged: at
        // index 3 they read MAX. The size table's last entry, 5000, is the price of the next city.
        return Prices({60, 100, 150, 5000}, {40, 60, 80, 120}, {50, 70, 90, 120});
    }
};

// The base already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PaidUpgradeTest : public UpgradePanelTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PaidUpgradeTest, ExactPriceBuysWithEventFirstAndLeavesNoMoney) {
    const KindCase& c = GetParam();
    // These are the first entries of DefaultTables. Holding exactly the price must be enough, and
    // the purchase must leave exactly 0.
    const float price = c.kind == Kind::Size ? 60.f : c.kind == Kind::Stamina ? 40.f : 50.f;
    Data().SetTotalMoney(price);
    OpenScene("LevelUpdate1", 5, DefaultTables());
    Settle();
    ASSERT_TRUE(HudButton(std::string("UpgradePanel/") + c.button)->interactable);

    // Tap returns right after the finger goes up, with no frame in between, so the checks below
    // see what the press itself did, before any periodic save can run.
    ASSERT_TRUE(Tap(c.button));
    EXPECT_EQ(Data().TotalMoney(), 0.f);
    EXPECT_EQ(IndexOf(Data(), c.kind), 1);
    EXPECT_EQ(Pref("FirstUpdate"), 1);

    // Income lands on OnStaminaUp here as well, but its branch below does not use the value: an
    // income upgrade must send neither event.
    const GameEvent event = c.kind == Kind::Size ? GameEvent::OnPowerUp : GameEvent::OnStaminaUp;
    if (c.kind == Kind::Income) {
        EXPECT_EQ(probe->Count(GameEvent::OnPowerUp) + probe->Count(GameEvent::OnStaminaUp), 0);
    } else {
        ASSERT_EQ(probe->Count(event), 1);
        EXPECT_EQ(probe->seen[0].money, price) << "the event comes before the money changes";
        // The index has already risen to 1, so taking one off gives the 0 that the probe must have
        // recorded during the broadcast.
        EXPECT_EQ(IndexOf(Data(), c.kind) - 1,
                  c.kind == Kind::Size ? probe->seen[0].powerUpIndex : probe->seen[0].staminaIndex)
            << "the event comes before the index changes";
    }
    if (c.kind == Kind::Size) {
        EXPECT_EQ(Data().PenIndex(), 1) << "the run controller shows the next pen";
    }

    // Size and income save at once; a paid stamina upgrade waits for the run controller's periodic save.
    const char* key = c.kind == Kind::Size      ? "PowerUpIndex"
                      : c.kind == Kind::Stamina ? "StaminaIndex"
                                                : "IncomeIndex";
    // Saved returns null when the file or the key is absent, and null does not equal 0. The 0
    // expected for stamina therefore means that a save with the old index is already on file.
    EXPECT_EQ(Saved(key), c.kind == Kind::Stamina ? 0 : 1);
    Seconds(0.6f);
    EXPECT_EQ(Saved(key), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PaidUpgradeTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(UpgradePanelTest, BeforeTheFirstPaidUpgradeOnlyAffordableButtonsCanBePressed) {
    // 45 covers the stamina price of 40 but neither income at 50 nor size at 60, so exactly one of
    // the three buttons may open.
    Data().SetTotalMoney(45.f);
    OpenScene("LevelUpdate1", 5, DefaultTables());
    // The free size button is borrowed as an element of the size button, to show that the panel
    // passes the closed state on to whatever the list holds.
    panel->PowerButtonElements = {HudButton("UpgradePanel/RWSizeUpButton")};
    Settle();

    EXPECT_FALSE(HudButton("UpgradePanel/ButtonPower")->interactable);
    EXPECT_FALSE(HudButton("UpgradePanel/RWSizeUpButton")->interactable) << "an element follows its button";
    EXPECT_TRUE(HudButton("UpgradePanel/ButtonStamina")->interactable);
    EXPECT_FALSE(HudButton("UpgradePanel/ButtonIncome")->interactable);
    for (const KindCase& c : kKinds) {
        const std::string path = std::string("UpgradePanel/") + c.button;
        // Child 2 is the look for paying and child 3 the look for an ad. Before the first paid
        // upgrade they do not switch, even on the two buttons that the money cannot cover.
        EXPECT_TRUE(ChildActive(path, 2)) << c.button << " keeps its authored look";
        EXPECT_FALSE(ChildActive(path, 3)) << c.button << " keeps its authored look";
    }
    panel->FreeButtonActivationCheck();
    for (const KindCase& c : kKinds) EXPECT_EQ(ui->ElementCenter(c.freeButton), std::nullopt) << c.freeButton;

    // The result of Tap is ignored on purpose: whether or not the closed button can be touched,
    // neither the index, the money nor an ad may move.
    Tap("ButtonPower");
    EXPECT_EQ(Data().PowerUpIndex, 0);
    EXPECT_FALSE(Ads().rewardedVisible());
    EXPECT_EQ(Data().TotalMoney(), 45.f);
}

// The scene runs the free buttons' check every tenth of a second, so they follow the money without a press.
TEST_F(UpgradePanelTest, TheFreeButtonsFollowTheMoneyWithoutAPress) {
    Data().SetTotalMoney(45.f);
    OpenScene("LevelUpdate1", 5, DefaultTables());
    Settle();
    // Pays 40 of the 45 and so sets FirstUpdate, without which the free buttons would stay hidden
    // whatever the money.
    ASSERT_TRUE(Tap("ButtonStamina"));
    ASSERT_EQ(Pref("FirstUpdate"), 1);
    Data().SetTotalMoney(0.f);
    // Just over one tenth of a second, so the check has run once since the money changed.
    Seconds(0.12f);
    EXPECT_TRUE(Hud("UpgradePanel/RWIncomeButton")->activeSelf())
        << "nothing is affordable: the free offers show";
    Data().SetTotalMoney(100000.f);
    Seconds(0.12f);
    EXPECT_FALSE(Hud("UpgradePanel/RWIncomeButton")->activeSelf()) << "everything is affordable: they go";
    EXPECT_FALSE(Hud("UpgradePanel/RWStaminaButton")->activeSelf());
}

TEST_F(UpgradePanelTest, AfterTheFirstPaidUpgradeEveryButtonShowsWhetherItPaysOrStartsAnAd) {
    Data().SetTotalMoney(45.f);
    OpenScene("LevelUpdate1", 5, DefaultTables());
    Settle();
    ASSERT_TRUE(Tap("ButtonStamina"));  // the content also refreshes the free buttons on every press
    ASSERT_EQ(Pref("FirstUpdate"), 1);
    // The tap moved stamina to its second price, 60, so 55 now falls short of stamina as well as
    // size and still covers income at 50.
    Data().SetTotalMoney(55.f);
    Settle();

    EXPECT_TRUE(HudButton("UpgradePanel/ButtonPower")->interactable);
    EXPECT_TRUE(HudButton("UpgradePanel/ButtonStamina")->interactable);
    EXPECT_TRUE(HudButton("UpgradePanel/ButtonIncome")->interactable);
    // Size 60 and stamina 60 are out of reach: the ad look; income 50 can be paid: the pay look.
    EXPECT_FALSE(ChildActive("UpgradePanel/ButtonPower", 2));
    EXPECT_TRUE(ChildActive("UpgradePanel/ButtonPower", 3));
    EXPECT_TRUE(ChildActive("UpgradePanel/ButtonStamina", 3));
    EXPECT_TRUE(ChildActive("UpgradePanel/ButtonIncome", 2));
    EXPECT_FALSE(ChildActive("UpgradePanel/ButtonIncome", 3));

    panel->FreeButtonActivationCheck();
    EXPECT_TRUE(Hud("UpgradePanel/RWSizeUpButton")->activeSelf());
    EXPECT_TRUE(Hud("UpgradePanel/RWStaminaButton")->activeSelf());
    EXPECT_FALSE(Hud("UpgradePanel/RWIncomeButton")->activeSelf());

    // From the fifth pen on the free size upgrade is no longer offered.
    Data().SetPenIndex(4);
    // Eight pens keep index 4 away from the last pen, which would close the size upgrade for
    // another reason. The size price is still 60 against 55, so the pen's index alone hides the
    // offer.
    OpenScene("LevelUpdate1", 8, DefaultTables());
    Settle();
    panel->FreeButtonActivationCheck();
    EXPECT_FALSE(Hud("UpgradePanel/RWSizeUpButton")->activeSelf());
}

// The fill and watch modes set up the demo network; rewarded is the outcome the test expects from
// them.
struct RewardCase {
    const char* name;
    dn::AdFillMode fill;
    dn::AdWatchMode watch;
    bool rewarded;
};

class RewardedUpgradeTest : public UpgradePanelTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedUpgradeTest, ShortMoneyTurnsThePressIntoARewardedAd) {
    const RewardCase& c = GetParam();
    dn::DemoAdModes::SetFill(c.fill);
    dn::DemoAdModes::SetWatch(c.watch);
    world->prefs().SetInt("FirstUpdate", 1);
    // 10 is below the cheapest first price, 40, so with FirstUpdate set all three presses have to
    // go the way of the ad.
    Data().SetTotalMoney(10.f);
    OpenScene("LevelUpdate1", 5, DefaultTables());
    Settle();
    // Without a fill no ad ever becomes ready, and waiting for one would run to RunUntil's 15 s
    // limit.
    if (c.fill == dn::AdFillMode::Fill) {
        ASSERT_TRUE(RewardedReady());
    }

    for (const char* button : {"ButtonPower", "ButtonStamina", "ButtonIncome"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Tap(button));
        // When no ad comes up, the first wait inside WatchAd gives up after a second and the
        // second one returns at once, so the same loop serves the case without a fill.
        WatchAd();
        Settle();
        // The ad just shown is used up; the next button needs a fresh one before it is pressed.
        if (c.fill == dn::AdFillMode::Fill) {
            ASSERT_TRUE(RewardedReady());
        }
    }
    const int up = c.rewarded ? 1 : 0;
    EXPECT_EQ(Data().PowerUpIndex, up);
    EXPECT_EQ(Data().PenIndex(), up);
    EXPECT_EQ(Data().StaminaIndex, up);
    EXPECT_EQ(Data().IncomeIndex, up);
    EXPECT_EQ(probe->Count(GameEvent::OnPowerUp), up);
    EXPECT_EQ(probe->Count(GameEvent::OnStaminaUp), up);
    EXPECT_EQ(Data().TotalMoney(), 10.f) << "an ad costs no money";
}

INSTANTIATE_TEST_SUITE_P(
    Ads, RewardedUpgradeTest,
    ::testing::Values(RewardCase{"Watched", dn::AdFillMode::Fill, dn::AdWatchMode::Full, true},
                      RewardCase{"ClosedEarly", dn::AdFillMode::Fill, dn::AdWatchMode::Early, false},
                      RewardCase{"NoFill", dn::AdFillMode::NoFill, dn::AdWatchMode::Full, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradePanelTest, RewardedUpgradeSavesAtOnceAndLeavesTheFirstStateAlone) {
    // With nothing to show, RWIncome cannot earn a reward, so whatever reaches the file comes from
    // the save it makes when called.
    dn::DemoAdModes::SetFill(dn::AdFillMode::NoFill);
    OpenScene("LevelUpdate1", 5, DefaultTables());
    Settle();
    Data().MinesAmount[3] = 77;  // a change only a save can carry to the file
    panel->RWIncome();
    EXPECT_EQ(Saved("MinesAmount")[3], 77) << "saved before the ad has been seen";

    dn::DemoAdModes::SetFill(dn::AdFillMode::Fill);
    ASSERT_TRUE(RewardedReady());
    panel->RWSizeUp();
    WatchAd();
    EXPECT_EQ(Data().PowerUpIndex, 1);
    EXPECT_EQ(Saved("PowerUpIndex"), 1);
    EXPECT_EQ(Pref("FirstUpdate"), 0) << "only a paid upgrade moves the panel to its second state";
}

// The save before the ad carries the old index; only the size row saves again when the reward arrives, so
// an earned stamina or income level reaches the file with the next periodic save.
class EarnedRewardSaveTest : public UpgradePanelTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EarnedRewardSaveTest, OnlyTheSizeRowSavesTheEarnedLevelAtOnce) {
    const KindCase& c = GetParam();
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fill);
    dn::DemoAdModes::SetWatch(dn::AdWatchMode::Full);
    world->prefs().SetInt("FirstUpdate", 1);
    Data().SetTotalMoney(10.f);
    OpenScene("LevelUpdate1", 5, DefaultTables());
    Settle();
    ASSERT_TRUE(RewardedReady());

    ASSERT_TRUE(Tap(c.button));
    WatchAd();
    const char* key = c.kind == Kind::Size      ? "PowerUpIndex"
                      : c.kind == Kind::Stamina ? "StaminaIndex"
                                                : "IncomeIndex";
    EXPECT_EQ(IndexOf(Data(), c.kind), 1);
    // There is no Settle after WatchAd, because further frames would give the periodic save time
    // to write the level and hide the difference between the rows.
    EXPECT_EQ(Saved(key), c.kind == Kind::Size ? 1 : 0);
    Seconds(0.6f);
    EXPECT_EQ(Saved(key), 1) << "the periodic save carries it";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EarnedRewardSaveTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(UpgradePanelTest, StageScalesStaminaAndIncomePricesOnceAndNotSize) {
    Data().SetTotalMoney(0.f);
    // The second city doubles the stamina and income prices: 100, 250 and 600 read 200, 500 and
    // 1200, and income 10 reads 20. The size price of 60 and the next city's 5000 stay as they
    // are.
    OpenScene("LevelUpdate2", 5, Prices({60, 100, 150, 5000}, {100, 250, 600, 1000}, {10, 20, 30}));
    Settle();
    const char* expected[] = {"200", "500", "1200", "MAX"};
    for (int i = 0; i < 4; ++i) {
        Data().StaminaIndex = i;
        // Several refreshes pass for each index, so a factor applied again at every refresh would
        // show up as 400 or more in place of 200.
        Seconds(0.5f);
        EXPECT_EQ(HudText("UpgradePanel/ButtonStamina/Price"), expected[i]) << "stamina index " << i;
    }
    EXPECT_EQ(HudText("UpgradePanel/ButtonIncome/Price"), "20");
    EXPECT_EQ(HudText("UpgradePanel/ButtonPower/Price"), "60");
    EXPECT_EQ(HudText("UpgradePanel/ButtonNextLevel/Price"), "5000");
}

TEST_F(UpgradePanelTest, LastPenReadsMaxAndOffersTheNextCityInTheFirstCityOnly) {
    for (const char* scene : {"LevelUpdate1", "LevelUpdate2"}) {
        SCOPED_TRACE(scene);
        world->prefs().SetInt("FirstUpdate", 1);
        Data().SetTotalMoney(1000.f);
        // Index 2 of 3 pens is the last one. The 1000 would pay for the size price of 60 many
        // times over, so the button is closed by the pens and not by the money.
        Data().SetPenIndex(2);
        OpenScene(scene, 3, DefaultTables());
        Settle();
        EXPECT_EQ(HudText("UpgradePanel/ButtonPower/Price"), "MAX");
        EXPECT_FALSE(HudButton("UpgradePanel/ButtonPower")->interactable);
        EXPECT_TRUE(ChildActive("UpgradePanel/ButtonPower", 2));
        EXPECT_FALSE(ChildActive("UpgradePanel/ButtonPower", 3));
        const bool firstCity = std::string(scene) == "LevelUpdate1";
        EXPECT_EQ(Hud("UpgradePanel/ButtonNextLevel")->activeSelf(), firstCity);
        if (firstCity) {
            EXPECT_TRUE(ChildActive("UpgradePanel/ButtonNextLevel", 3)) << "1000 is short of the 5000 city";
            Data().SetTotalMoney(5000.f);
            Settle();
            EXPECT_TRUE(ChildActive("UpgradePanel/ButtonNextLevel", 2));
        }
        // The tap tries the closed button, and the two direct calls go past it: the panel's own
        // methods must refuse too, since a press is not their only way in.
        Tap("ButtonPower");
        panel->SizeUpButton();
        panel->RWSizeUp();
        EXPECT_EQ(Data().PowerUpIndex, 0);
        EXPECT_EQ(Data().PenIndex(), 2);
        EXPECT_FALSE(Ads().rewardedVisible());
    }
}

class TableEndTest : public UpgradePanelTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TableEndTest, LastEntryReadsMaxAndNeverIndexesPastTheTable) {
    const KindCase& c = GetParam();
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fill);
    // More than any price in the tables, so a closed button can only come from the end of the
    // table. The float holds 1e6 exactly, which lets the test compare it for equality afterwards.
    Data().SetTotalMoney(1e6f);
    IndexOf(Data(), c.kind) = 3;
    OpenScene("LevelUpdate1", 5, DefaultTables());
    Settle();
    const std::string button = std::string("UpgradePanel/") + c.button;
    // Both states of the panel are tried, because the second one opens buttons that the money
    // cannot cover and must still leave a finished upgrade closed.
    for (int firstUpdate : {0, 1}) {
        SCOPED_TRACE(firstUpdate);
        world->prefs().SetInt("FirstUpdate", firstUpdate);
        Settle();
        EXPECT_EQ(HudText(c.label), "MAX");
        EXPECT_FALSE(HudButton(button)->interactable);
        // An ad is ready to show, so its absence below proves that the upgrade refused it and not
        // that the network had none.
        ASSERT_TRUE(RewardedReady());
        Tap(c.button);
        if (c.kind == Kind::Stamina) {
            panel->StaminaButton();
            panel->RWStamina();
        } else {
            panel->IncomeButton();
            panel->RWIncome();
        }
        panel->FreeButtonActivationCheck();
        EXPECT_FALSE(Hud(std::string("UpgradePanel/") + c.freeButton)->activeSelf());
        EXPECT_FALSE(Ads().rewardedVisible());
        EXPECT_EQ(IndexOf(Data(), c.kind), 3);
        EXPECT_EQ(Data().TotalMoney(), 1e6f);
    }

    // A gift may carry the index past the end: still MAX, still closed.
    IndexOf(Data(), c.kind) = 9;
    Settle();
    EXPECT_EQ(HudText(c.label), "MAX");
    EXPECT_FALSE(HudButton(button)->interactable);

    // A reward that arrives after the upgrade closed meanwhile does not raise the index.
    IndexOf(Data(), c.kind) = 2;
    // Index 2 is the last level that can still be bought, and without money the press starts an
    // ad, as the loop above left FirstUpdate at 1.
    Data().SetTotalMoney(0.f);
    Settle();
    ASSERT_TRUE(RewardedReady());
    ASSERT_TRUE(Tap(c.button));
    ASSERT_TRUE(RunUntil([&] { return Ads().rewardedVisible(); }, 1.f));
    // The upgrade reaches its end while the ad is on screen. The reward must look at the index
    // again when it arrives, or it would push it to 4.
    IndexOf(Data(), c.kind) = 3;
    WatchAd();
    EXPECT_EQ(IndexOf(Data(), c.kind), 3);
}

// The size upgrade ends with the pens instead (LastPenReadsMax...).
INSTANTIATE_TEST_SUITE_P(Kinds, TableEndTest, ::testing::Values(kKinds[1], kKinds[2]),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(UpgradePanelTest, MoneyShowsOneDecimalRoundedHalfAwayFromZero) {
    OpenScene("LevelUpdate1", 5);
    // 12.25 is an exact tie in binary, so 12.3 shows the rounding away from zero where rounding to
    // even would give 12.2. 1234567.8f is stored as 1234567.75 and still reads 1234568.0, which
    // keeps seven significant digits. 999.96 carries over into a fourth digit before the point.
    const std::pair<float, const char*> cases[] = {
        {12.34f, "12.3"},          {0.f, "0.0"},        {12.25f, "12.3"}, {0.05f, "0.1"},
        {1234567.8f, "1234568.0"}, {999.96f, "1000.0"},
    };
    for (const auto& [money, text] : cases) {
        Data().SetTotalMoney(money);
        Seconds(0.15f);
        EXPECT_EQ(HudText("MoneyPanel/MoneyText"), text) << money;
    }
}

TEST_F(UpgradePanelTest, ScreenObjectsFollowTheMineAndCityViewsOnly) {
    OpenScene("LevelUpdate1", 5);
    Settle();
    CameraManager* cameras = CameraManager::Instance();
    ASSERT_NE(cameras, nullptr);
    const char* mine[] = {"TouchArea", "UpgradePanel", "HeatBar", "PenSlider", "CityViewButton"};
    auto expectView = [&](bool city) {
        for (const char* name : mine) EXPECT_EQ(Hud(name)->activeSelf(), !city) << name;
        EXPECT_EQ(Hud("CitySlider")->activeSelf(), city);
        EXPECT_TRUE(Hud("LootBar")->activeSelf()) << "the stock shows in the city, where it is spent";
    };
    expectView(false);
    // The mode is written straight into the camera manager with no event sent, so the panel has to
    // pick it up by itself at its next refresh, within 0.15 s.
    cameras->cMCamEnum = CMCam::CMCity;
    Seconds(0.15f);
    expectView(true);
    for (CMCam mode : {CMCam::CMPurchaseRight, CMCam::CMPurchaseLeft, CMCam::CMCityTPS}) {
        cameras->cMCamEnum = mode;
        Seconds(0.15f);
        expectView(true);
    }
    cameras->cMCamEnum = CMCam::CMMining;
    Seconds(0.15f);
    expectView(false);
}

TEST_F(UpgradePanelTest, CityButtonWaitsForTheRunControllerThenOpensTheCityAndTheGift) {
    // Without this key the button is scaled to zero and Tap would find nothing to press.
    world->prefs().SetInt("CityButtonActive", 1);
    OpenScene("LevelUpdate1", 5);
    Frames(2);
    ASSERT_TRUE(Tap("CityViewButton"));
    EXPECT_EQ(probe->Count(GameEvent::OnCityView), 0) << "the first 0.7 s the press does nothing";

    Seconds(0.8f);
    ASSERT_TRUE(Tap("CityViewButton"));
    EXPECT_EQ(probe->Count(GameEvent::OnCityView), 1);
    EXPECT_TRUE(Hud("DragHand")->activeSelf());
    EXPECT_EQ(Pref("FirstCityView"), 1);
    dn::GameObject* arrow = world->FindObjectByName("Game")->Find("Arrow1");
    EXPECT_TRUE(arrow->activeSelf());

    dn::GameObject* gift = Hud("DailyRewardPanel");
    // The gift's wait runs from the second press: at 1.4 s it is still at scale 0, and by 1.8 s it
    // has waited its 1.5 s and opened fully.
    Seconds(1.4f);
    EXPECT_EQ(gift->transform().localScale().x, 0.f) << "the panel waits 1.5 s";
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(gift->transform().localScale().x, 1.f) << "a new player's first gift is due";

    // The exit closes it in 0.5 s; the second city view brings the drag hand back but not the arrow.
    ASSERT_TRUE(Tap("DailyRewardExit"));
    EXPECT_EQ(probe->Count(GameEvent::OnDailyGift), 1);
    Seconds(0.25f);
    EXPECT_GT(gift->transform().localScale().x, 0.f);
    Seconds(0.3f);
    EXPECT_EQ(gift->transform().localScale().x, 0.f);
    // Both are hidden by hand, so that the second city view shows which of them it brings back.
    arrow->SetActive(false);
    Hud("DragHand")->SetActive(false);
    panel->CityViewButton();
    EXPECT_TRUE(Hud("DragHand")->activeSelf());
    EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(UpgradePanelTest, TapHandShowsAfterTenSecondsInTheMineOrAtOnceWithoutMoney) {
    // No money at all shows the hand on the first frame, while half a coin leaves it to the timer:
    // still hidden after 9.8 s and shown by 10.1 s.
    for (float money : {0.f, 0.5f}) {
        SCOPED_TRACE(money);
        Data().SetTotalMoney(money);
        OpenScene("LevelUpdate1", 5);
        Frames(1);
        EXPECT_EQ(Hud("ClickHand")->activeSelf(), money == 0.f);
        Seconds(9.8f);
        EXPECT_EQ(Hud("ClickHand")->activeSelf(), money == 0.f);
        Seconds(0.3f);
        EXPECT_TRUE(Hud("ClickHand")->activeSelf());
    }
    // A tap that drives the digger sets the cooldown back; the city view hides the hand for good.
    GameManager::Instance()->ClickHandCooldown = 10.f;
    Frames(1);
    EXPECT_FALSE(Hud("ClickHand")->activeSelf());
    CameraManager::Instance()->cMCamEnum = CMCam::CMCity;
    // Longer than the full ten seconds, so a countdown that ran out in the city would show the
    // hand here or soon after the return. Back in the mine it is hidden at 9.5 s and shown at 10.1
    // s, a whole new wait.
    Seconds(12.f);
    EXPECT_FALSE(Hud("ClickHand")->activeSelf());
    CameraManager::Instance()->cMCamEnum = CMCam::CMMining;
    Seconds(9.5f);
    EXPECT_FALSE(Hud("ClickHand")->activeSelf());
    Seconds(0.6f);
    EXPECT_TRUE(Hud("ClickHand")->activeSelf());
}

TEST_F(UpgradePanelTest, AnyTouchHidesTheDragHand) {
    OpenScene("LevelUpdate1", 5);
    Settle();
    panel->OnCityView();
    Frames(2);
    ASSERT_TRUE(Hud("DragHand")->activeSelf());
    // A plain touch with another finger id, given by position and not by element, since the hand
    // must go wherever the screen is touched.
    ui->PointerDown(3, {540.f, 900.f});
    Frames(1);
    ui->PointerUp(3, {540.f, 900.f});
    EXPECT_FALSE(Hud("DragHand")->activeSelf());
}

// A card tells its level, shows what a new one changed while the pen hops, and reads as finished, not as
// unaffordable, at its last level.
TEST_F(UpgradePanelTest, ACardShowsItsLevelALevelUpAndItsOwnMaxState) {
    // Enough for every purchase below: stamina at 40, 60 and 80 and income at 50 come to 230.
    Data().SetTotalMoney(1000.f);
    OpenScene("LevelUpdate1", 5, DefaultTables());
    Settle();
    // The card counts levels from 1 while the record counts from 0, so index 0 reads LEVEL 1 and
    // the last index, 3, reads LEVEL 4.
    EXPECT_EQ(HudText("UpgradePanel/ButtonStamina/Hint"), "LEVEL 1");
    const dn::GameObject* pen = GameManager::Instance()->CurrentPen.Get();
    ASSERT_NE(pen, nullptr);
    const dn::GameObject* look = pen->Find("Look");
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(Tap("ButtonStamina"));
    Frames(2);
    EXPECT_EQ(HudText("UpgradePanel/ButtonStamina/Hint"), "LEVEL 1 \u2192 2");
    Frames(4);
    EXPECT_NE(look->transform().localScale(), glm::vec3(1.f)) << "the pen's look hops";
    EXPECT_EQ(pen->transform().localScale(), glm::vec3(1.f)) << "its collider keeps its size";
    Seconds(1.3f);
    EXPECT_EQ(HudText("UpgradePanel/ButtonStamina/Hint"), "LEVEL 2");
    EXPECT_EQ(look->transform().localScale(), glm::vec3(1.f)) << "and lands at its own size";

    ASSERT_TRUE(Tap("ButtonIncome"));
    Frames(2);
    // The expected text is built from the record's own income values, so it holds when the
    // configured incomes change.
    std::string incomeHint = "$";
    incomeHint.append(dn::FormatGeneral(Data().IncomeAt(0))).append(" \u2192 $");
    incomeHint.append(dn::FormatGeneral(Data().IncomeAt(1)));
    EXPECT_EQ(HudText("UpgradePanel/ButtonIncome/Hint"), incomeHint)
        << "income shows what a piece pays before and after";
    EXPECT_TRUE(Hud("UpgradePanel/ButtonStamina/PayLook")->activeSelf());

    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Tap("ButtonStamina"));  // to the end of the table
    Seconds(1.3f);
    EXPECT_EQ(HudText("UpgradePanel/ButtonStamina/Price"), "MAX");
    EXPECT_EQ(HudText("UpgradePanel/ButtonStamina/Hint"), "LEVEL 4 - TOP");
    // The finished card hides its coin through the image's alpha and not by switching the object
    // off, so the test reads the colour.
    EXPECT_EQ(Hud("UpgradePanel/ButtonStamina/PayLook")->GetComponent<dn::Image>()->color.a, 0.f)
        << "no coin on a finished upgrade";
    const dn::Image* card = Hud("UpgradePanel/ButtonStamina")->GetComponent<dn::Image>();
    EXPECT_GT(card->outlineWidth, 0.f) << "a gold rim";
    EXPECT_EQ(Hud("UpgradePanel/ButtonIncome/PayLook")->GetComponent<dn::Image>()->color.a, 1.f)
        << "the others keep their look";
}

// A crash says why on the HUD, with a flash, and both go by themselves.
TEST_F(UpgradePanelTest, ACrashFlashesAndSaysWhy) {
    OpenScene("LevelUpdate1", 5);
    Settle();
    EXPECT_FALSE(Hud("CrashFeedback/Banner")->activeSelf());
    EventManager::Broadcast(GameEvent::OnCrash);  // the heat bar is cold: an obsidian block did it
    EXPECT_TRUE(Hud("CrashFeedback/Banner")->activeSelf());
    EXPECT_TRUE(Hud("CrashFeedback/Flash")->activeSelf());
    EXPECT_EQ(HudText("CrashFeedback/Banner"), "OBSIDIAN!");
    // The flash must be gone by 0.4 s while the banner stays; the next wait brings the total to 2
    // s, by which time the banner has left too.
    Seconds(0.4f);
    EXPECT_FALSE(Hud("CrashFeedback/Flash")->activeSelf()) << "the flash is short";
    EXPECT_TRUE(Hud("CrashFeedback/Banner")->activeSelf());
    Seconds(1.6f);
    EXPECT_FALSE(Hud("CrashFeedback/Banner")->activeSelf());

    // No event is sent by the test this time. The amount lies far beyond a full bar, so the run
    // crashes by itself within the two frames, and the banner has to name heat as the cause.
    GameManager::Instance()->SetCrashAmount(1e9f);  // the bar fills and crashes the run
    Frames(2);
    EXPECT_EQ(HudText("CrashFeedback/Banner"), "OVERHEATED!");
}

}  // namespace
}  // namespace hud_test
