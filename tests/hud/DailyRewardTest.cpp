/*
 * Plays the daily gift panel inside a loaded city scene and checks the shared record, the buttons
 * and the broadcast events. A test first writes the record and, where the day matters, overrides
 * the date; only then does it call Open(), because the scene's start decides which gift is
 * enabled, how the marks are coloured and which income multiplier holds. OpenedScale() then runs
 * the opening routine, and a tap on a gift changes the record and closes the panel. The tables
 * cover the date rules, the seven gifts and the multiplier days.
 */
#include "game/hud/CoinFlight.h"
#include "game/hud/DailyReward.h"
#include "platform/ui/Image.h"
#include "tests/hud/HudTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace hud_test {
namespace {

// Orange marks a gift already taken and green the next one. The tests compare these colours
// exactly.
constexpr glm::vec4 kOrange{1.f, 0.55f, 0.f, 1.f};
constexpr glm::vec4 kGreen{0.f, 1.f, 0.f, 1.f};

class DailyRewardTest : public HudTestWorld {
  protected:
    // A day of 0 stands for a player who has never taken a gift, and clears GetFirstDailyReward as
    // well.
    void LastGift(int year, int month, int day) {
        Data().lastGiftYear = year;
        Data().lastGiftMonth = month;
        Data().lastGiftDay = day;
        Data().GetFirstDailyReward = day != 0;
    }
    // Fetches the panel again after every opening, so a test that reopens the scene in a loop does
    // not go on with the pointer from the previous pass.
    void Open(int pens = 5) {
        OpenScene("LevelUpdate1", pens);
        reward = DailyReward::Instance();
        ASSERT_NE(reward, nullptr);
    }
    // Indexes count from 0 and object names from 1: Gift(0) is RewardButton1.
    dn::Button* Gift(int i) const {
        return HudButton("DailyRewardPanel/RewardButton" + std::to_string(i + 1));
    }
    glm::vec4 Mark(int i) const {
        return Hud("DailyRewardPanel/RewardButton" + std::to_string(i + 1) + "/Mark")
            ->GetComponent<dn::Image>()
            ->color;
    }
    float PanelScale() const { return Hud("DailyRewardPanel")->transform().localScale().x; }
    // Runs the opening routine to its end and gives the panel's scale.
    float OpenedScale() {
        reward->PanelStart();
        Seconds(1.9f);
        return PanelScale();
    }

    DailyReward* reward = nullptr;
};

TEST_F(DailyRewardTest, NewPlayerMayTakeTheFirstGiftOnly) {
    Open();
    // Mark 3 belongs to a later gift, so it supplies the untouched colour to compare with mark 1.
    const glm::vec4 authored = Mark(3);
    EXPECT_TRUE(reward->_canUserGetGift);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Gift(i)->interactable, i == 0) << i;
    EXPECT_EQ(Mark(0), kGreen);
    EXPECT_EQ(Mark(1), authored) << "later gifts keep their authored colour";
    EXPECT_FLOAT_EQ(OpenedScale(), 1.f);
}

TEST_F(DailyRewardTest, TheClaimButtonTakesTodaysGiftWithCoinsFlyingToTheCounter) {
    Open();
    dn::Button* claim = HudButton("DailyRewardPanel/DailyRewardClaim");
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(claim->interactable);
    ASSERT_FLOAT_EQ(OpenedScale(), 1.f);
    const auto* coins = dn::World::Current()->FindObjectOfType<CoinFlight>();
    ASSERT_NE(coins, nullptr);
    // None may be flying before the tap, so the count above zero afterwards comes from the claim.
    // The money is already in the record while the coins are still on their way.
    EXPECT_EQ(coins->CoinsInFlight(), 0);
    const float money = Data().TotalMoney();
    ASSERT_TRUE(Tap("DailyRewardClaim"));
    EXPECT_EQ(Data().TotalMoney(), money + 100.f);
    EXPECT_EQ(Data().RewardedIndex, 1);
    EXPECT_GT(coins->CoinsInFlight(), 0);
    EXPECT_FALSE(claim->interactable) << "one gift a day";
    EXPECT_EQ(probe->Count(GameEvent::OnDailyGift), 1);
}

// `mayTake` and `opens` are separate because the two rules can disagree on the same pair of dates.
struct DateCase {
    const char* name;
    dn::LocalDate last;  // {0, 0, 0}: never
    dn::LocalDate today;
    bool mayTake;
    bool opens;
};

class GiftDateTest : public DailyRewardTest, public ::testing::WithParamInterface<DateCase> {};

// From 5 March to 5 April the full date differs, so the gift may be taken, but 5 equals 5 and the
// panel stays at scale 0. On 6 April both rules agree and it opens.
TEST_P(GiftDateTest, TakingComparesTheFullDateOpeningOnlyTheDayOfMonth) {
    const DateCase& c = GetParam();
    LastGift(c.last.year, c.last.month, c.last.day);
    // Two gifts are taken and the third is next. The marks depend on this index alone; the date
    // only decides whether button 2 is enabled.
    Data().RewardedIndex = 2;
    dn::SetDateOverride(c.today);
    Open();
    EXPECT_EQ(reward->_canUserGetGift, c.mayTake);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Gift(i)->interactable, c.mayTake && i == 2) << i;
    EXPECT_EQ(Mark(0), kOrange);
    EXPECT_EQ(Mark(1), kOrange);
    EXPECT_EQ(Mark(2), kGreen);
    EXPECT_FLOAT_EQ(OpenedScale(), c.opens ? 1.f : 0.f);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, GiftDateTest,
    ::testing::Values(DateCase{"SameDayNextMonth", {2024, 3, 5}, {2024, 4, 5}, true, false},
                      DateCase{"NextDayAfterMonthEnd", {2024, 3, 5}, {2024, 4, 6}, true, true},
                      DateCase{"Yesterday", {2024, 4, 4}, {2024, 4, 5}, true, true},
                      DateCase{"SameDayNextYear", {2023, 4, 5}, {2024, 4, 5}, true, false},
                      DateCase{"TakenToday", {2024, 4, 5}, {2024, 4, 5}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// `index` picks the gift to tap; the other fields are the values and event counts expected after
// it.
struct GiftCase {
    int index;
    float money;
    int stamina;
    int pen;
    float multiplier;
    int staminaEvents;
    int powerUpEvents;
};

class GiftTableTest : public DailyRewardTest, public ::testing::WithParamInterface<GiftCase> {};

TEST_P(GiftTableTest, EachDayGivesItsGiftAndClosesThePanel) {
    const GiftCase& c = GetParam();
    // 4 April against 14 April differs in both the full date and the day of the month, so the
    // panel opens and the gift can be taken.
    LastGift(2024, 4, 4);
    Data().RewardedIndex = c.index;
    Data().SetTotalMoney(50.5f);
    Data().StaminaIndex = 1;
    Data().SetPenIndex(1);
    Data().PowerUpIndex = 1;
    dn::SetDateOverride(dn::LocalDate{2024, 4, 14});
    Open(5);
    ASSERT_FLOAT_EQ(OpenedScale(), 1.f);
    ASSERT_TRUE(Tap("RewardButton" + std::to_string(c.index + 1)));

    // Exact comparison works because these amounts have exact float values, such as 50.5 + 5000 =
    // 5050.5.
    EXPECT_EQ(Data().TotalMoney(), c.money);
    EXPECT_EQ(Data().StaminaIndex, c.stamina);
    EXPECT_EQ(Data().PenIndex(), c.pen);
    EXPECT_EQ(Data().PowerUpIndex, 1) << "a pen gift leaves the size upgrade's price alone";
    EXPECT_EQ(Data().x2or4Reward, c.multiplier);
    EXPECT_EQ(probe->Count(GameEvent::OnStaminaUp), c.staminaEvents);
    EXPECT_EQ(probe->Count(GameEvent::OnPowerUp), c.powerUpEvents);
    EXPECT_EQ(probe->Count(GameEvent::OnDailyGift), 1);
    EXPECT_EQ(Data().RewardedIndex, c.index + 1);
    EXPECT_TRUE(Data().CollectedRewardDayBools[size_t(c.index)]);
    EXPECT_EQ(Data().lastGiftDay, 14);
    EXPECT_EQ(Data().lastGiftMonth, 4);
    EXPECT_EQ(Data().lastGiftYear, 2024);
    EXPECT_TRUE(Data().GetFirstDailyReward);
    EXPECT_FALSE(reward->_canUserGetGift);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(Gift(i)->interactable) << i;
    // A multiplier gift also stores its day of the month, which a later scene start compares with
    // today's.
    if (c.multiplier == 2.f) {
        EXPECT_EQ(Data().x2RewardDay, 14);
    }
    if (c.multiplier == 4.f) {
        EXPECT_EQ(Data().x4RewardDay, 14);
    }
}

// Every row starts from 50.5 money, stamina 1, pen 1 and multiplier 1. The fourth gift moves the
// pen from 1 to 2; the seventh moves it to 4, the last index of the five pens opened here.
INSTANTIATE_TEST_SUITE_P(
    Days, GiftTableTest,
    ::testing::Values(GiftCase{0, 150.5f, 1, 1, 1.f, 0, 0}, GiftCase{1, 50.5f, 2, 1, 1.f, 1, 0},
                      GiftCase{2, 50.5f, 1, 1, 2.f, 0, 0}, GiftCase{3, 50.5f, 1, 2, 1.f, 0, 1},
                      GiftCase{4, 5050.5f, 1, 1, 1.f, 0, 0}, GiftCase{5, 50.5f, 1, 1, 4.f, 0, 0},
                      GiftCase{6, 50.5f, 1, 4, 1.f, 0, 1}),
    [](const auto& info) { return "Day" + std::to_string(info.param.index + 1); });

// The first city has sixteen pens: the seventh gift lifts a player to at least the fifth and never takes a
// pen away.
TEST_F(DailyRewardTest, TheSeventhGiftNeverGivesASmallerPen) {
    // The rows follow max(before + 1, 4): 3 gives 4, and 10 gives 11.
    const struct {
        int before;
        int after;
    } cases[] = {{0, 4}, {3, 4}, {10, 11}, {14, 15}};
    for (const auto& c : cases) {
        // The date and index are reset in each pass, because the tap before stored 14 April and
        // index 7, which would leave no gift to take.
        LastGift(2024, 4, 4);
        Data().RewardedIndex = 6;
        Data().SetPenIndex(c.before);
        dn::SetDateOverride(dn::LocalDate{2024, 4, 14});
        Open(16);
        ASSERT_FLOAT_EQ(OpenedScale(), 1.f);
        ASSERT_TRUE(Tap("RewardButton7"));
        EXPECT_EQ(Data().PenIndex(), c.after) << "from pen " << c.before;
    }
}

TEST_F(DailyRewardTest, TheGiftClosesThePanelInHalfASecond) {
    Open();
    ASSERT_FLOAT_EQ(OpenedScale(), 1.f);
    ASSERT_TRUE(Tap("RewardButton1"));
    // The index has already moved on by now, yet mark 0 keeps the colour it got at scene start.
    Seconds(0.55f);
    EXPECT_EQ(PanelScale(), 0.f);
    EXPECT_EQ(Mark(0), kGreen) << "colours change at the next scene start";
}

struct MultiplierCase {
    int x2Day;
    int x4Day;
    int today;
    float multiplier;
};

class MultiplierDayTest : public DailyRewardTest, public ::testing::WithParamInterface<MultiplierCase> {};

// When both days match today, the double gift wins: 14, 14, 14 gives 2. When neither matches, the
// old value of 4 falls back to 1.
TEST_P(MultiplierDayTest, SceneStartRecomputesTheIncomeMultiplierByDayOfMonth) {
    const MultiplierCase& c = GetParam();
    Data().x2RewardDay = c.x2Day;
    Data().x4RewardDay = c.x4Day;
    Data().x2or4Reward = 4.f;
    dn::SetDateOverride(dn::LocalDate{2024, 6, c.today});
    Open();
    EXPECT_EQ(Data().x2or4Reward, c.multiplier);
}

INSTANTIATE_TEST_SUITE_P(Days, MultiplierDayTest,
                         ::testing::Values(MultiplierCase{14, 0, 14, 2.f}, MultiplierCase{14, 0, 15, 1.f},
                                           MultiplierCase{0, 14, 14, 4.f}, MultiplierCase{14, 14, 14, 2.f},
                                           MultiplierCase{3, 9, 20, 1.f}));

TEST_F(DailyRewardTest, AfterTheSeventhGiftNoButtonIsEverEnabled) {
    LastGift(2024, 4, 1);
    // One past the last gift index, 6. The date still allows a gift, but no button matches.
    Data().RewardedIndex = 7;
    Open();
    EXPECT_TRUE(reward->_canUserGetGift);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(Gift(i)->interactable) << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Mark(i), kOrange) << i;
    const float money = Data().TotalMoney();
    // Called directly, because a disabled button would hide what the method does at this index. It
    // has to leave the index, the money and the events as they were.
    reward->GetGift();
    EXPECT_EQ(Data().RewardedIndex, 7);
    EXPECT_EQ(Data().TotalMoney(), money);
    EXPECT_EQ(probe->Count(GameEvent::OnDailyGift), 0);
}

}  // namespace
}  // namespace hud_test
