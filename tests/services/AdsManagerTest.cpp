/*
 * Runs the ads manager against a demo network whose fill and watch modes a test can set, and
 * checks what a request returns, when its callback runs, how game time and the interstitial pause
 * react, and what reaches the session, the analytics log and the stored preferences. Tests change
 * config and demoConfig before they boot the world, while the ad modes may also be switched later
 * to affect the next load or display. An interstitial needs its gate opened and its pause run out
 * first; a request refused for either reason runs its action at once and returns false.
 */
#include "platform/KeyValueStore.h"
#include "platform/Trace.h"
#include "platform/store/Browser.h"
#include "services/GdprManager.h"
#include "tests/services/KitTestWorld.h"

using namespace kit;

namespace kit_test {
namespace {

class AdsManagerTest : public KitTestWorld {
  protected:
    void TearDown() override {
        // A test's sink may hold references to its locals, which are gone by now; clearing it
        // first keeps the world's teardown from calling into them.
        dn::Trace::SetSink({});
        KitTestWorld::TearDown();
    }
    // The interstitial gate opened and the pause over.
    void AllowInterstitials() {
        Ads().delayInterstitialOverride = 0.f;
        // This spends the one refusal that opens the gate, so the caller's own request is the
        // second and can show an ad.
        EXPECT_FALSE(Ads().ShowInterstitial(nullptr, -1.f, false)) << "the first request only opens the gate";
        ASSERT_TRUE(RunUntil([&] { return Ads().delayInterstitial() <= 0.f; }, 60.f));
    }
    int AnalyticsEvents(const std::string& name) {
        int n = 0;
        // The quotes on both sides make the name match whole: a search for ad_impression does not
        // count an event named bv_ad_impression.
        for (const auto& line : BVManager::instance->analyticsSdk().recent())
            n += line.find("\"event\":\"" + name + "\"") != std::string::npos;
        return n;
    }
    int SessionCount(const std::string& name) {
        for (const auto& [event, count] : BVManager::instance->analyticsManager->GetSession().events)
            if (event == name) return count;
        return 0;
    }
};

// One warning comes from the boot. The rewarded and interstitial requests add none, and HideBanner
// adds the second, even when asked to show the banner rather than hide it.
TEST_F(AdsManagerTest, WithoutAdUnitsNothingIsSetUpAndEveryRequestAnswersAtOnce) {
    for (const char* key : {"AndroidInterstitial", "AndroidRewarded", "AndroidBanner"}) config[key] = "";
    Boot();
    Frames(30);
    EXPECT_EQ(CountLogs("[Corelay][CONFIG][Ads] not init"), 1);
    EXPECT_EQ(Ads().mediation(), nullptr);
    int answers = 0;
    bool answer = true;
    EXPECT_FALSE(Ads().ShowRewarded([&](bool ok) {
        ++answers;
        answer = ok;
    }));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
    int actions = 0;
    EXPECT_FALSE(Ads().ShowInterstitial([&] { ++actions; }, -1.f, true));
    EXPECT_EQ(actions, 1);
    Ads().HideBanner(false);
    EXPECT_EQ(CountLogs("[Corelay][CONFIG][Ads] not init"), 2) << "a banner request warns each time";
}

TEST_F(AdsManagerTest, RewardedRequestWithNoFillAnswersFalseAtOnceAndTheLoadRetries) {
    dn::DemoAdModes::SetFill(dn::AdFillMode::NoFill);
    Boot();
    Seconds(2.f);
    int answers = 0;
    bool answer = true;
    EXPECT_FALSE(Ads().ShowRewarded([&](bool ok) {
        ++answers;
        answer = ok;
    }));
    EXPECT_EQ(answers, 1) << "answered inside the call, not in a later frame";
    EXPECT_FALSE(answer);
    // Only the mode changes here. The test never asks for a load, so the ad that turns up comes
    // from the manager's own retry.
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fill);
    EXPECT_TRUE(RunUntil([&] { return Ads().IsRewardBasedVideo(); }, 4.f))
        << "a failed load retries after 2 s";
    EXPECT_EQ(answers, 1);
}

TEST_F(AdsManagerTest, WithTheNetworkOutOfReachRequestsAnswerAtOnceUntilItIsBack) {
    dn::DemoAdModes::SetFill(dn::AdFillMode::None);
    Boot();
    Seconds(5.f);
    int answers = 0;
    // A refusal adds 1 and a grant would add 100, so the total of 2 means one false answer and one
    // action run.
    EXPECT_FALSE(Ads().ShowRewarded([&](bool ok) { answers += ok ? 100 : 1; }));
    EXPECT_FALSE(Ads().ShowInterstitial([&] { ++answers; }, -1.f, true));
    EXPECT_EQ(answers, 2);
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fill);
    EXPECT_TRUE(RunUntil([&] { return Ads().IsRewardBasedVideo(); }, 2.f));
}

// The pause is over and an ad is loaded, so the closed gate is what refuses the first request. The
// action count goes from 0 to 1 on the refusal, stays at 1 when the second request is accepted,
// and reaches 2 when that ad closes.
TEST_F(AdsManagerTest, FirstInterstitialRequestOfTheProcessIsRefusedEvenWithAnAdReady) {
    BootWithAdsReady();
    Ads().delayInterstitialOverride = 0.f;
    ASSERT_TRUE(RunUntil([&] { return Ads().delayInterstitial() <= 0.f; }, 60.f));
    ASSERT_FALSE(Ads().canDisplayInterstitial());
    int actions = 0;
    EXPECT_FALSE(Ads().ShowInterstitial([&] { ++actions; }, -1.f, false));
    EXPECT_EQ(actions, 1) << "a refused request runs its action at once";
    EXPECT_TRUE(Ads().ShowInterstitial([&] { ++actions; }, -1.f, false));
    EXPECT_EQ(actions, 1) << "a shown ad runs its action when it closes";
    ASSERT_TRUE(RunUntil([&] { return Ads().interstitialVisible(); }));
    ASSERT_TRUE(RunUntil([&] { return !Ads().interstitialVisible(); }));
    EXPECT_EQ(actions, 2);
}

TEST_F(AdsManagerTest, InterstitialPauseRunsDownInRealTimeWhileTheGameStandsStill) {
    BootWithAdsReady();
    const float before = Ads().delayInterstitial();
    EXPECT_GT(before, 45.f) << "the pause starts from the configured interval of 50 s";
    world->SetTimeScale(0.f);
    const double gameTime = world->time().time;
    // The 120 frames last 2 s, which come off the pause although game time has not moved.
    Frames(120);
    EXPECT_NEAR(Ads().delayInterstitial(), before - 2.f, 1e-3f);
    EXPECT_EQ(world->time().time, gameTime);
    int refused = 0;
    // The first request would be refused by the closed gate whatever the pause; the second finds
    // the gate open and is stopped by the pause alone.
    EXPECT_FALSE(Ads().ShowInterstitial([&] { ++refused; }, -1.f, false));
    EXPECT_FALSE(Ads().ShowInterstitial([&] { ++refused; }, -1.f, false)) << "the pause is not over";
    EXPECT_EQ(refused, 2);
}

TEST_F(AdsManagerTest, FullScreenAdStopsGameTimeFromDisplayedToHiddenAndRestoresIt) {
    std::vector<std::string> traced;
    dn::Trace::SetSink([&](std::string_view kind, std::string_view name, const nlohmann::json&) {
        if (kind == "ad") traced.emplace_back(name);
    });
    BootWithAdsReady();
    AllowInterstitials();
    // Half speed tells a restored time scale from one simply set back to 1.
    world->SetTimeScale(0.5f);
    ASSERT_TRUE(Ads().ShowInterstitial(nullptr, -1.f, false));
    EXPECT_EQ(world->time().timeScale, 0.5f) << "nothing changes inside the call";
    // By the time the call returns, the opening is counted and the interval stands at 20 s instead
    // of the 50 s at boot, a frame before the ad appears.
    EXPECT_EQ(world->prefs().GetInt("AdsOpened"), 1);
    EXPECT_EQ(BVManager::instance->bvConfig.InterstitialInterval, 20.f);
    Frames(1);
    EXPECT_TRUE(Ads().interstitialVisible());
    EXPECT_EQ(world->time().timeScale, 0.f);
    EXPECT_EQ(traced, std::vector<std::string>{"interstitial"});
    EXPECT_EQ(SessionCount("interstitial_show"), 1);
    EXPECT_EQ(world->prefs().GetInt("INTERSTITIALS_NB1"), 1);
    // The ad's 5 s pass while the time scale is 0, so it is not timed by the game clock.
    Seconds(4.9f);
    EXPECT_TRUE(Ads().interstitialVisible()) << "the ad lasts 5 s of real time";
    ASSERT_TRUE(RunUntil([&] { return !Ads().interstitialVisible(); }, 1.f));
    EXPECT_EQ(world->time().timeScale, 0.5f);
    EXPECT_FLOAT_EQ(Ads().delayInterstitial(), 0.f) << "the override restarts the pause at 0";
    EXPECT_TRUE(RunUntil([&] { return Network().IsInterstitialReady(Ads().GetInterstitialKey()); }, 2.f))
        << "a new interstitial loads after the close";
}

TEST_F(AdsManagerTest, AfterAnInterstitialTheNextIsAllowedTwentySecondsAfterItsClose) {
    BootWithAdsReady();
    AllowInterstitials();
    // AllowInterstitials left the override at 0, which would restart the pause at 0; a negative
    // value hands it back to the interval, now 20 s.
    Ads().delayInterstitialOverride = -1.f;
    ASSERT_TRUE(Ads().ShowInterstitial(nullptr, -1.f, false));
    ASSERT_TRUE(RunUntil([&] { return Ads().interstitialVisible(); }));
    ASSERT_TRUE(RunUntil([&] { return !Ads().interstitialVisible(); }));
    EXPECT_NEAR(Ads().delayInterstitial(), 20.f, 0.02f);
}

// The image covers the whole stretch: up inside the call, through the 2 s wait, during the ad, and
// down once the ad closes. A delay of -1, used in the other tests, goes without the wait.
TEST_F(AdsManagerTest, DelayedInterstitialShowsItsImageUntilTheAdCloses) {
    BootWithAdsReady();
    AllowInterstitials();
    dn::GameObject* image = world->FindObjectByName("BVManager")->Find("AdImages/Interstitial");
    int closed = 0;
    ASSERT_TRUE(Ads().ShowInterstitial([&] { ++closed; }, 2.f, false));
    EXPECT_TRUE(image->activeSelf());
    Seconds(1.9f);
    EXPECT_FALSE(Ads().interstitialVisible()) << "the ad starts 2 s of game time later";
    ASSERT_TRUE(RunUntil([&] { return Ads().interstitialVisible(); }, 0.5f));
    EXPECT_TRUE(image->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !Ads().interstitialVisible(); }));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(image->activeSelf());
}

// One way for a rewarded ad to end: watch is how the demo ad plays, closeByButton closes it after
// 1 s, and rewarded is the answer the caller must get.
struct WatchCase {
    const char* name;
    dn::AdWatchMode watch;
    bool closeByButton;
    bool rewarded;
};

class RewardedWatchTest : public AdsManagerTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(RewardedWatchTest, GrantsOnlyAnAdWatchedToItsEnd) {
    const WatchCase& c = GetParam();
    BootWithAdsReady();
    dn::DemoAdModes::SetWatch(c.watch);
    world->SetTimeScale(1.f);
    std::vector<bool> answers;
    ASSERT_TRUE(Ads().ShowRewarded([&](bool ok) { answers.push_back(ok); }));
    ASSERT_TRUE(RunUntil([&] { return Ads().rewardedVisible(); }));
    EXPECT_EQ(world->time().timeScale, 0.f);
    if (c.closeByButton) {
        Seconds(1.f);
        Network().CloseAd();
    }
    ASSERT_TRUE(RunUntil([&] { return !Ads().rewardedVisible(); }));
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(answers, std::vector<bool>{c.rewarded});
    EXPECT_EQ(world->time().timeScale, 1.f);
    EXPECT_TRUE(RunUntil([&] { return Ads().IsRewardBasedVideo(); }, 2.f)) << "a new rewarded ad loads";
    // The stored count is 1 in all three cases, so it goes up for an ad that was shown even if no
    // reward was granted.
    EXPECT_EQ(world->prefs().GetInt("REWARDEDS_NB1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Watch, RewardedWatchTest,
                         ::testing::Values(WatchCase{"full", dn::AdWatchMode::Full, false, true},
                                           WatchCase{"early", dn::AdWatchMode::Early, false, false},
                                           WatchCase{"closed", dn::AdWatchMode::Full, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ad must load before the mode turns to Fail, because the mode spoils the display and not the
// load. True from ShowRewarded therefore means that an ad was ready, not that the callback will
// run: the caller hears nothing when the display fails.
TEST_F(AdsManagerTest, ReadyAdThatFailsToDisplayNeverCallsBackAndReloads) {
    BootWithAdsReady();
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fail);
    int answers = 0;
    EXPECT_TRUE(Ads().ShowRewarded([&](bool) { ++answers; }));
    Seconds(1.f);
    EXPECT_FALSE(Ads().rewardedVisible());
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(world->time().timeScale, 1.f);
    EXPECT_TRUE(Ads().IsRewardBasedVideo()) << "a display failure reloads at once";
}

TEST_F(AdsManagerTest, RewardedCloseRestartsThePauseFromTheCurrentInterval) {
    BootWithAdsReady();
    // 37 matches neither the 50 s at the start nor the 20 s after an interstitial, so the pause
    // can only have come from this value.
    BVManager::instance->bvConfig.InterstitialInterval = 37.f;
    ASSERT_TRUE(Ads().ShowRewarded(nullptr));
    ASSERT_TRUE(RunUntil([&] { return Ads().rewardedVisible(); }));
    ASSERT_TRUE(RunUntil([&] { return !Ads().rewardedVisible(); }));
    EXPECT_NEAR(Ads().delayInterstitial(), 37.f, 0.02f) << "rewardedResetDelay is on in the game's content";
}

// Each revenue of 0.00004 is too small to send by itself. Two make 0.00008, still under the
// threshold of 0.0001; after a relaunch the third makes 0.00012, which goes out as one event and
// empties the pool.
TEST_F(AdsManagerTest, SmallRevenuesPoolAcrossLaunchesUntilTheyReachTheThreshold) {
    dn::AdInfo small;
    small.adUnitId = "banner_unit";
    small.adFormat = "BANNER";
    small.networkName = "DemoNet";
    small.revenue = 0.00004;
    // The pool is kept per ad format, network and country, joined without separators.
    const std::string key = "BANNERDemoNetFR";
    config["BannerDisplayOnInit"] = false;  // only this test's revenues go into the pool

    BootWithAdsReady();
    Ads().OnAdRevenuePaidEventAnalytics(small.adUnitId, small);
    Ads().OnAdRevenuePaidEventAnalytics(small.adUnitId, small);
    EXPECT_EQ(AnalyticsEvents("ad_impression"), 0);
    ASSERT_EQ(Ads().pooledRevenues().count(key), 1u);
    EXPECT_NEAR(Ads().pooledRevenues().at(key), 0.00008, 1e-12);

    CloseWorld();
    BootWithAdsReady();
    ASSERT_EQ(Ads().pooledRevenues().count(key), 1u) << "the pool is kept in the store across launches";
    EXPECT_NEAR(Ads().pooledRevenues().at(key), 0.00008, 1e-12);
    Ads().OnAdRevenuePaidEventAnalytics(small.adUnitId, small);
    ASSERT_EQ(AnalyticsEvents("ad_impression"), 1);
    const std::string& line = BVManager::instance->analyticsSdk().recent().back();
    auto event = nlohmann::ordered_json::parse(line);
    std::vector<std::string> keys;
    for (auto it = event["params"].begin(); it != event["params"].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                              "value", "currency"}));
    EXPECT_EQ(event["params"]["ad_platform"], "DEMOADS");
    EXPECT_EQ(event["params"]["ad_source"], "DemoNet");
    EXPECT_EQ(event["params"]["ad_unit_name"], "banner_unit");
    EXPECT_EQ(event["params"]["currency"], "USD");
    EXPECT_NEAR(event["params"]["value"].get<double>(), 0.00012, 1e-12);
    // A sent pool is removed, not left at zero, and the stored copy is back to an empty object.
    EXPECT_EQ(Ads().pooledRevenues().count(key), 0u);
    EXPECT_EQ(world->prefs().GetString("EMBERLODE_REVENUE1"), "{}");
    EXPECT_TRUE(std::filesystem::exists(data / "analytics.jsonl"));
}

TEST_F(AdsManagerTest, ImpressionRevenueReachesTheSessionAndTheAnalyticsLog) {
    BootWithAdsReady();
    ASSERT_TRUE(Ads().ShowRewarded(nullptr));
    ASSERT_TRUE(RunUntil([&] { return Ads().rewardedVisible(); }));
    const auto& list = BVManager::instance->analyticsManager->GetSession().ads_rewarded;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0].revenue, 0.025f);
    EXPECT_EQ(list[0].country_code, "FR");
    EXPECT_EQ(list[0].network_name, "DemoNet");
    EXPECT_EQ(list[0].ad_unit_id, Ads().GetRewardedKey());
    EXPECT_EQ(list[0].placement, std::nullopt) << "shown without a placement";
    EXPECT_EQ(AnalyticsEvents("ad_impression"), 1);
}

TEST_F(AdsManagerTest, BannerShowsItsBackdropAndReportsItsImpressions) {
    config["AndroidBanner"] = "deepnib_banner_test";
    config["BannerDisplayOnInit"] = true;
    demoConfig["bannerRefreshSeconds"] = 1.0;
    BootWithAdsReady();
    dn::GameObject* backdrop = world->FindObjectByName("BVManager")->Find("AdImages/BannerBackdrop");
    EXPECT_FALSE(Ads().bannerHidden());
    EXPECT_TRUE(backdrop->activeSelf());
    Seconds(2.1f);
    const auto& list = BVManager::instance->analyticsManager->GetSession().ads_banner;
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0].placement, "MY_BANNER_PLACEMENT");
    EXPECT_EQ(SessionCount("banner_show"), int(list.size()));
    // Three banner impressions fill the pool once, and a remainder waits: 5 impressions would give
    // 5 / 3 = 1 event.
    EXPECT_EQ(AnalyticsEvents("ad_impression"), int(list.size()) / 3) << "banner revenues below 0.0001 pool";
    Ads().HideBanner(true);
    EXPECT_FALSE(backdrop->activeSelf());
    const size_t shown = list.size();
    Seconds(2.f);
    EXPECT_EQ(BVManager::instance->analyticsManager->GetSession().ads_banner.size(), shown);
}

struct MilestoneCase {
    const char* key;
    int before;
    bool interstitial;
    const char* event;  // nullptr: no milestone
};

class MilestoneTest : public AdsManagerTest, public ::testing::WithParamInterface<MilestoneCase> {};

TEST_P(MilestoneTest, WatchedAdCountersSendTheirMilestones) {
    const MilestoneCase& c = GetParam();
    OpenWorld();
    // The count is stored before the root is created, so the data manager starts with it as if
    // from an earlier launch.
    world->prefs().SetInt(c.key, c.before);
    ASSERT_TRUE(BVManager::CreateRoot(*world));
    BVDataManager& store = *BVManager::instance->dataManager;
    if (c.interstitial)
        store.IncrementInterstitialsNb();
    else
        store.IncrementRewardedsNb();
    EXPECT_EQ(world->prefs().GetInt(c.key), c.before + 1);
    const auto& recent = BVManager::instance->analyticsSdk().recent();
    if (!c.event) {
        EXPECT_TRUE(recent.empty());
        return;
    }
    // A milestone goes out twice, first to attribution under its own name and then to analytics
    // with a bv_ prefix.
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_NE(recent[0].find("\"channel\":\"attribution\",\"event\":\"" + std::string(c.event) + "\""),
              std::string::npos);
    EXPECT_NE(recent[1].find("\"channel\":\"analytics\",\"event\":\"bv_" + std::string(c.event) + "\""),
              std::string::npos);
}

// Milestones belong to exact counts: going from 9 to 10 interstitials sends one, while 8 to 9 and
// 20 to 21 send nothing.
INSTANTIATE_TEST_SUITE_P(
    Counters, MilestoneTest,
    ::testing::Values(MilestoneCase{"INTERSTITIALS_NB1", 8, true, nullptr},
                      MilestoneCase{"INTERSTITIALS_NB1", 9, true, "10_interstitials_watched"},
                      MilestoneCase{"INTERSTITIALS_NB1", 14, true, "15_interstitials_watched"},
                      MilestoneCase{"INTERSTITIALS_NB1", 19, true, "20_interstitials_watched"},
                      MilestoneCase{"INTERSTITIALS_NB1", 20, true, nullptr},
                      MilestoneCase{"REWARDEDS_NB1", 1, false, "2_rewardeds_watched"},
                      MilestoneCase{"REWARDEDS_NB1", 4, false, "5_rewardeds_watched"},
                      MilestoneCase{"REWARDEDS_NB1", 6, false, "7_rewardeds_watched"},
                      MilestoneCase{"REWARDEDS_NB1", 7, false, nullptr}));

TEST_F(AdsManagerTest, PrivacyButtonOpensTheConsentScreenWhereTheDialogApplies) {
    BootWithAdsReady();
    ASSERT_TRUE(Ads().hasDataPrivacy());
    EXPECT_TRUE(Network().hasUserConsent()) << "consent is assumed until the player answers";
    Ads().DisplayGDPR();
    GdprManager& gdpr = *BVManager::instance->gdprManager;
    EXPECT_TRUE(gdpr.IsShown());
    gdpr.Decline();
    EXPECT_FALSE(gdpr.IsShown());
    // The default of -1 tells a stored refusal, 0, from a choice never saved.
    EXPECT_EQ(world->prefs().GetInt("GDPR_ADS1", -1), 0);
    EXPECT_FALSE(Network().hasUserConsent()) << "the new choice reaches the SDK when the screen closes";
    EXPECT_EQ(dn::LastOpenedUrl(), "");
}

TEST_F(AdsManagerTest, PrivacyButtonOpensThePolicyPageWhereNoDialogApplies) {
    demoConfig["consentDialogState"] = 2;
    std::string opened;
    dn::SetUrlOpener([&](const std::string& url) {
        opened = url;
        return true;
    });
    BootWithAdsReady();
    Ads().DisplayGDPR();
    EXPECT_FALSE(BVManager::instance->gdprManager->IsShown());
    EXPECT_EQ(opened, config["dataPrivacyUrl"].get<std::string>());
}

TEST_F(AdsManagerTest, WrongSdkKeyIsRefusedWithoutShowingItAndNoAdLoads) {
    config["sdkKey"] = "not-the-key";
    Boot();
    Seconds(2.f);
    EXPECT_FALSE(Network().IsInitialized());
    EXPECT_FALSE(Ads().IsRewardBasedVideo());
    EXPECT_EQ(CountLogs("SDK key does not match"), 1);
    EXPECT_EQ(
        CountLogs("\"sdkKey\" must be 86 letters, digits, underscores or hyphens (it has 11 characters)"), 1);
    // Neither the expected key nor the one supplied may appear in the log; the message tells only
    // the length, here 11.
    EXPECT_EQ(CountLogs(demoConfig["sdkKey"].get<std::string>()), 0);
    EXPECT_EQ(CountLogs("not-the-key"), 0);
}

}  // namespace
}  // namespace kit_test
