/*
 * Checks the kit root: how CreateRoot makes it from the template, how a single copy lives on
 * through scene loads, and how game notifications reach the data and analytics managers. Boot
 * opens a World on the fixture's temp folder and returns the root. Whatever a launch reads has to
 * be in place earlier, so tests edit the config before Boot, or call OpenWorld, write preferences
 * and then call CreateRoot themselves. CloseWorld ends a launch, while the data folder keeps its
 * preferences for the next one in the same test.
 */
#include "platform/KeyValueStore.h"
#include "services/ABTestingManager.h"
#include "services/GdprManager.h"
#include "services/I18nManager.h"
#include "services/KitHooks.h"
#include "services/MmpManager.h"
#include "services/NoInternetManager.h"
#include "services/SettingManager.h"
#include "tests/services/KitTestWorld.h"

using namespace kit;

namespace kit_test {
namespace {

class KitRootTest : public KitTestWorld {};

TEST_F(KitRootTest, RootComesFromTheTemplateWithEveryManagerAndSurvivesSceneLoads) {
    BVManager* kit = Boot();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(BaseManager::BVMANAGER.Get(), kit);
    EXPECT_TRUE(kit->adsManager);
    EXPECT_TRUE(kit->analyticsManager);
    EXPECT_TRUE(kit->noInternetManager);
    EXPECT_TRUE(kit->settingManager);
    EXPECT_TRUE(kit->dataManager);
    EXPECT_TRUE(kit->gdprManager);
    EXPECT_TRUE(kit->i18nManager);
    EXPECT_TRUE(kit->abTestingManager);
    EXPECT_TRUE(kit->mmpManager);
    EXPECT_TRUE(kit->requestManager);
    EXPECT_EQ(CountLogs("[Corelay] BVManager : Initialize !"), 1);

    std::ofstream(content / "scenes" / "Next.json") << R"({"objects": [{"name": "Thing"}]})";
    Frames(3);
    // This event is a marker: finding it alone in the list after the load shows that the session
    // data came through along with the root object.
    kit->analyticsManager->AddCustomEvent(2, 1);
    ASSERT_TRUE(world->LoadSceneNow("Next"));
    Frames(2);
    EXPECT_EQ(BVManager::instance, kit);
    ASSERT_NE(world->FindObjectByName("BVManager"), nullptr);
    const auto& events = kit->analyticsManager->GetSession().events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(std::string("custom_event_2"), 1));
}

TEST_F(KitRootTest, SecondCopyDestroysItselfAndLeavesTheFirstInPlace) {
    BVManager* kit = Boot();
    AdsManager* ads = kit->adsManager.Get();
    // CreateRoot returns true for the copy as well; the copy is gone after the next two frames,
    // and the static instance must not have moved to it.
    EXPECT_TRUE(BVManager::CreateRoot(*world));
    Frames(2);
    EXPECT_EQ(BVManager::instance, kit);
    EXPECT_EQ(kit->adsManager, ads);
    EXPECT_EQ(world->FindAllOfType<BVManager>().size(), 1u);
    EXPECT_EQ(world->FindAllOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(kit->dataManager->GetInt(BVDataManager::kLaunchNb), 1) << "the copy must not count a launch";
}

TEST_F(KitRootTest, GameNotificationsCountOnePairAndIgnoreStrayCalls) {
    BVManager* kit = Boot();
    Frames(2);
    kit->OnGameFinished(true, 0.f);
    EXPECT_EQ(kit->dataManager->GetInt(BVDataManager::kLevelsFinishedNb), 0);
    kit->OnGameStarted(4);
    // A second start while a game is running is ignored, so one game is played, finished and
    // listed below.
    kit->OnGameStarted(4);
    EXPECT_TRUE(kit->HasGameStarted);
    kit->OnGameFinished(true, 0.f);
    EXPECT_FALSE(kit->HasGameStarted);
    EXPECT_EQ(kit->dataManager->GetInt(BVDataManager::kGamesPlayedNb), 1);
    EXPECT_EQ(kit->dataManager->GetInt(BVDataManager::kLevelsFinishedNb), 1);
    EXPECT_EQ(kit->dataManager->GetInt(BVDataManager::kLevelsWonNb), 1);
    const SessionData& s = kit->analyticsManager->GetSession();
    ASSERT_EQ(s.games.size(), 1u);
    EXPECT_EQ(s.games[0].status, "WIN");
    EXPECT_EQ(s.games[0].level, 4);
    // nb_start counts games still running: the finish moved this one over to nb_win, which leaves
    // 0.
    EXPECT_EQ(s.nb_start, 0);
    EXPECT_EQ(s.nb_win, 1);
}

TEST_F(KitRootTest, CustomEventsTakeKeysZeroToFifteenOnly) {
    BVManager* kit = Boot();
    Frames(1);
    AnalyticsManager& a = *kit->analyticsManager;
    for (int key : {16, -1, 100}) a.AddCustomEvent(key, 1);
    a.AddCustomEvent(3, 1);
    a.AddCustomEvent(3, 1);
    a.AddCustomEvent(0, 1);
    a.AddCustomEvent(15, 4);
    const auto& events = a.GetSession().events;
    ASSERT_EQ(events.size(), 3u);
    // Entries stand in order of first use, not of key: 3 came first and its two calls add up to 2,
    // then 0, then 15. The three rejected keys left no entry.
    EXPECT_EQ(events[0], std::make_pair(std::string("custom_event_3"), 2));
    EXPECT_EQ(events[1], std::make_pair(std::string("custom_event_0"), 1));
    EXPECT_EQ(events[2], std::make_pair(std::string("custom_event_15"), 4));
}

TEST_F(KitRootTest, LaunchCounterKeepsCountingAcrossLaunchesUnderTheVersionedKey) {
    for (int launch = 1; launch <= 3; ++launch) {
        // Each pass is a whole launch: Boot reopens the store from disk, so the count read here
        // was carried over by the file and not by memory.
        Boot();
        Frames(1);
        EXPECT_EQ(world->prefs().GetInt("LAUNCH_NB1"), launch);
        CloseWorld();
    }
    EXPECT_EQ(BVManager::instance, nullptr);
}

TEST_F(KitRootTest, TwentiethLaunchSendsItsAttributionEventOnceAttributionStarts) {
    OpenWorld();
    // The launch being made adds one to the stored 19 and becomes the twentieth. Preferences exist
    // once the World is open, and the count must be there before the root is made.
    world->prefs().SetInt("LAUNCH_NB1", 19);
    ASSERT_TRUE(BVManager::CreateRoot(*world));
    auto sent = [&] {
        int n = 0;
        // The quotes are part of the search, so a longer name such as 120_game_launch would not
        // count; each match adds 1.
        for (const auto& line : BVManager::instance->analyticsSdk().recent())
            n += line.find("\"20_game_launch\"") != std::string::npos;
        return n;
    };
    Frames(1);
    EXPECT_EQ(sent(), 0) << "not before the attribution service is initialised";
    ASSERT_TRUE(RunUntil([&] { return BVManager::instance->mmpManager->isInitialized(); }));
    EXPECT_EQ(sent(), 1);
}

TEST_F(KitRootTest, KitHooksSetTheIntervalWhileTheRootLives) {
    BVManager* kit = Boot();
    KitHooks::SetInterstitialInterval(50.f);
    EXPECT_EQ(kit->bvConfig.InterstitialInterval, 50.f);
    KitHooks::SetInterstitialInterval(33.f);
    EXPECT_EQ(kit->bvConfig.InterstitialInterval, 33.f);
    CloseWorld();
    // The hook is emptied with the root, so nothing is left that could call into a destroyed
    // object.
    EXPECT_FALSE(KitHooks::setInterstitialInterval);
}

TEST_F(KitRootTest, DebugCategoriesAreOffUnlessTheBuildIsATestBuild) {
    struct Case {
        bool testBuild;
        int activeLogs;
        bool abLog;
    };
    for (const Case& c : {Case{false, 0, false}, Case{true, 6, true}}) {
        SCOPED_TRACE(c.testBuild ? "test build" : "player build");
        // Has to precede Boot, because the settings checked below are already final when Boot
        // returns.
        BVManager::SetTestBuild(c.testBuild);
        BVManager* kit = Boot();
        EXPECT_EQ(kit->bvConfig.activeLogs, c.activeLogs);
        EXPECT_EQ(kit->bvConfig.abTestingDebugLog, c.abLog);
        CloseWorld();
    }
}

TEST_F(KitRootTest, NoNetworkOverlayFollowsReachabilityOnEveryCheck) {
    BVManager* kit = Boot();
    dn::GameObject* overlay = world->FindObjectByName("BVManager")->Find("NoInternet");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->activeSelf());
    dn::SetNetworkOverride(false);
    // Calling the check directly avoids waiting for the manager's own timing; the overlay switches
    // inside the call, with no frame in between.
    kit->noInternetManager->CheckInternet();
    EXPECT_TRUE(overlay->activeSelf());
    dn::SetNetworkOverride(true);
    kit->noInternetManager->CheckInternet();
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(KitRootTest, MissingTemplateIsReportedAndLeavesNoRoot) {
    std::filesystem::remove(content / "templates" / "BVManager.json");
    OpenWorld();
    EXPECT_FALSE(BVManager::CreateRoot(*world));
    EXPECT_EQ(BVManager::instance, nullptr);
    EXPECT_GE(CountLogs("templates/BVManager.json"), 1);
}

TEST_F(KitRootTest, MistypedSettingIsNamedWithItsFile) {
    config["InterstitialInterval"] = "fifty";
    // One letter short of the real name activeLogs, so it is reported as unknown. Both edits
    // change the JSON in memory, and OpenWorld, called by Boot, writes them to BVConfig.json.
    config["activeLog"] = 2;
    BVManager* kit = Boot();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->bvConfig.InterstitialInterval, 50.f) << "a mistyped value keeps its default";
    EXPECT_EQ(CountLogs("BVConfig.json: \"InterstitialInterval\" must be a number"), 1);
    EXPECT_EQ(CountLogs("unknown setting \"activeLog\""), 1);
}

}  // namespace
}  // namespace kit_test
