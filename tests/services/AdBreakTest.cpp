/*
 * Checks the countdown that leads the player into an interstitial, from the first request in a
 * scene to the ad on screen. OpenCity writes a scene holding the ad break and hands back its
 * instance ready for requests; a test then calls AdsShow and steps frames, reading the label, the
 * image fill and the animator's last trigger. The first request in a scene only counts, so a test
 * that wants a countdown calls AdsShow twice.
 */
#include "services/AdBreak.h"
#include "services/Spotlight.h"
#include "tests/services/KitTestWorld.h"

using namespace kit;

namespace kit_test {
namespace {

class AdBreakTest : public KitTestWorld {
  protected:
    // A city scene holding the ad break, with the pause over and both ads loaded.
    AdBreak* OpenCity() {
        BootWithAdsReady();
        Ads().delayInterstitialOverride = 0.f;
        std::ofstream(content / "scenes" / "City.json") << R"({"objects": [{"template": "AdBreak"}]})";
        EXPECT_TRUE(world->LoadSceneNow("City"));
        AdBreak* adBreak = AdBreak::Instance();
        EXPECT_NE(adBreak, nullptr);
        EXPECT_TRUE(RunUntil([&] { return Ads().delayInterstitial() <= 0.f; }, 60.f));
        return adBreak;
    }
    std::string Label(AdBreak* b) { return b->timerText->text; }
    float Fill(AdBreak* b) { return b->image->fillAmount; }
};

TEST_F(AdBreakTest, SceneStartOpensTheInterstitialGate) {
    OpenCity();
    EXPECT_TRUE(Ads().canDisplayInterstitial());
    EXPECT_FALSE(Ads().interstitialVisible()) << "the gate's first request shows nothing";
}

// Count and timer move separately: request one takes the count to 1, request two opens the timer
// and leaves the count at 1, and request three comes during the countdown and only raises it to 2.
TEST_F(AdBreakTest, FirstRequestOnlyCountsAndTheSecondCountsDownToAnInterstitial) {
    AdBreak* b = OpenCity();
    b->AdsShow();
    EXPECT_EQ(b->adsCount, 1);
    EXPECT_FALSE(b->isTimerOpen);

    b->AdsShow();
    EXPECT_TRUE(b->isTimerOpen);
    EXPECT_EQ(b->adsCount, 1);
    EXPECT_EQ(Label(b), "3s");
    EXPECT_EQ(Fill(b), 1.f);
    EXPECT_EQ(b->Animator()->lastTrigger(), "WatchIn");
    b->AdsShow();
    EXPECT_EQ(b->adsCount, 2) << "a request during the countdown is counted and ignored";

    const double t0 = world->time().time;
    ASSERT_TRUE(RunUntil([&] { return Label(b) == "2s"; }));
    // The label changes 0.9 s in, not after a full second. Time moves in whole frames, so the
    // change can be seen up to one frame late.
    EXPECT_NEAR(world->time().time - t0, 0.9, kFrame + 1e-6);
    EXPECT_FLOAT_EQ(Fill(b), 0.66f);
    ASSERT_TRUE(RunUntil([&] { return Label(b) == "1s"; }));
    EXPECT_FLOAT_EQ(Fill(b), 0.33f);
    ASSERT_TRUE(RunUntil([&] { return Label(b).empty(); }));
    EXPECT_EQ(Fill(b), 0.f);
    EXPECT_FALSE(Ads().interstitialVisible());
    ASSERT_TRUE(RunUntil([&] { return !b->isTimerOpen; }));
    EXPECT_NEAR(world->time().time - t0, 3.0, kFrame + 1e-6);
    EXPECT_EQ(b->Animator()->lastTrigger(), "WatchOut");
    Frames(1);
    EXPECT_TRUE(Ads().interstitialVisible()) << "the countdown ends in an interstitial";
}

// Three seconds at a time scale of 0 would be enough for a whole countdown if it ran in real time.
// About 2.1 s are left after the label's first step at 0.9 s, which fits the final limit of 2.5 s.
TEST_F(AdBreakTest, CountdownStandsStillWhileGameTimeIsStopped) {
    AdBreak* b = OpenCity();
    b->AdsShow();
    b->AdsShow();
    ASSERT_TRUE(RunUntil([&] { return Label(b) == "2s"; }));
    world->SetTimeScale(0.f);
    Seconds(3.f);
    EXPECT_EQ(Label(b), "2s");
    EXPECT_TRUE(b->isTimerOpen);
    world->SetTimeScale(1.f);
    ASSERT_TRUE(RunUntil([&] { return !b->isTimerOpen; }, 2.5f));
}

TEST_F(AdBreakTest, TheCountdownWaitsForAnOpenPanelAndStepsAwayWhenOneOpens) {
    AdBreak* b = OpenCity();
    b->AdsShow();
    Spotlight::Hold panel;
    panel.Take();
    b->AdsShow();
    EXPECT_TRUE(b->isTimerOpen);
    EXPECT_NE(b->Animator()->lastTrigger(), "WatchIn") << "nothing comes over the open panel";
    Seconds(5.f);
    EXPECT_NE(b->Animator()->lastTrigger(), "WatchIn");
    EXPECT_FALSE(Ads().interstitialVisible());

    panel.Release();
    ASSERT_TRUE(RunUntil([&] { return b->Animator()->lastTrigger() == "WatchIn"; }, 0.2f));
    EXPECT_EQ(Label(b), "3s") << "the whole countdown is still to come";
    const double t0 = world->time().time;
    ASSERT_TRUE(RunUntil([&] { return Label(b) == "1s"; }));
    panel.Take();  // the player opens the settings one second before the end
    const double away = world->time().time;
    Frames(2);
    EXPECT_EQ(b->Animator()->lastTrigger(), "WatchOut");
    Seconds(4.f);
    EXPECT_EQ(Label(b), "1s") << "the countdown stands still behind the panel";
    EXPECT_TRUE(b->isTimerOpen);

    panel.Release();
    ASSERT_TRUE(RunUntil([&] { return b->Animator()->lastTrigger() == "WatchIn"; }, 0.2f));
    const double back = world->time().time;
    // A countdown begun afresh would take 3 s and miss this 2 s limit, so passing means it resumed
    // where it stood.
    ASSERT_TRUE(RunUntil([&] { return !b->isTimerOpen; }, 2.f));
    const double onScreen = (away - t0) + (world->time().time - back);
    EXPECT_NEAR(onScreen, 3.0, 3 * kFrame) << "the panel's time is not taken from the countdown";
    Frames(1);
    EXPECT_TRUE(Ads().interstitialVisible()) << "the countdown still ends in an interstitial";
}

TEST_F(AdBreakTest, CountdownWithoutAReadyAdJustLeaves) {
    AdBreak* b = OpenCity();
    // Fail spoils the ad already loaded and NoFill then keeps a replacement from loading, so the
    // order of the two modes matters: the countdown must start with no ad ready.
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fail);
    Ads().ShowInterstitial(nullptr, -1.f, false);  // consumes the loaded ad: it fails to display
    dn::DemoAdModes::SetFill(dn::AdFillMode::NoFill);
    Frames(2);
    b->AdsShow();
    b->AdsShow();
    ASSERT_TRUE(RunUntil([&] { return !b->isTimerOpen; }, 4.f));
    Seconds(1.f);
    EXPECT_FALSE(Ads().interstitialVisible());
    EXPECT_EQ(b->Animator()->lastTrigger(), "WatchOut");
    // One call is enough here, because the count from the earlier requests outlives the countdown.
    b->AdsShow();
    EXPECT_TRUE(b->isTimerOpen) << "the next request opens a new countdown";
}

TEST_F(AdBreakTest, EachSceneStartsCountingAgain) {
    AdBreak* b = OpenCity();
    b->AdsShow();
    ASSERT_EQ(b->adsCount, 1);
    // Loading replaces the ad break, so the instance is fetched again and b is left alone from
    // here on.
    ASSERT_TRUE(world->LoadSceneNow("City"));
    AdBreak* next = AdBreak::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->adsCount, 0);
    next->AdsShow();
    EXPECT_FALSE(next->isTimerOpen);
}

}  // namespace
}  // namespace kit_test
