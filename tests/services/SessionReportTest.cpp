/*
 * Checks the session reports the kit posts, by pointing RequestManager at a local HTTP collector
 * and parsing the bodies that arrive. A session begins at launch or on resume; a pause or a quit
 * ends it and sends its report. Two clocks are at work: the time passed to Frame decides the
 * reported play times and frame rates, while the steady clock limits how long a test waits for the
 * network. After a pause the tests keep running frames until the report is in, whereas a quit does
 * its own bounded waiting.
 */
#include <chrono>
#include <thread>

#include "platform/KeyValueStore.h"
#include "services/Guid.h"
#include "tests/services/KitTestWorld.h"
#include "tests/support/HttpCollector.h"
#include "tests/support/SessionReportKeys.h"

using namespace kit;

namespace kit_test {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::ordered_json;

using dn::test::Keys;
using dn::test::kReportKeys;
using dn::test::kSessionKeys;

class SessionReportTest : public KitTestWorld {
  protected:
    void SetUp() override {
        // The base must run first: it points the service at a dead address, which the collector's
        // address then replaces.
        KitTestWorld::SetUp();
        ASSERT_TRUE(collector.Start());
        RequestManager::SetServiceUrlOverride(collector.Url("/"));
    }
    void TearDown() override {
        // The World closes while the collector still answers, so the kit's shutdown does not run
        // against a stopped server.
        KitTestWorld::TearDown();
        collector.Stop();
    }
    // Runs frames until the collector holds `count` reports (at most 5 s of real time); their bodies.
    std::vector<ordered_json> Reports(size_t count) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        // On a timeout the loop just ends and whatever has arrived is returned, so callers check
        // the size themselves. Each pass also moves game time on by a frame, and the short sleep
        // gives the network real time to work.
        while (collector.RequestCount() < count && Clock::now() < deadline) {
            world->Frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::vector<ordered_json> out;
        // ordered_json keeps the keys in the order they were sent; plain json would sort them and
        // make the key order checks meaningless.
        for (const auto& r : collector.Requests()) out.push_back(ordered_json::parse(r.body));
        return out;
    }

    dn::test::HttpCollector collector;
};

TEST_F(SessionReportTest, PauseSendsTheSessionWithItsKeysInOrderAndSoundValues) {
    BVManager* kit = Boot();
    Frames(10, 0.25f);  // the load measurement: 2.5 s, reported as 2 (ties go to the even integer)
    kit->analyticsManager->AddCustomEvent(3, 1);
    kit->analyticsManager->AddCustomEvent(3, 1);
    kit->OnGameStarted(4);
    Frames(4, 0.25f);
    kit->OnGameFinished(true, 0.f);
    kit->OnGameStarted(5);
    Frames(6, 0.25f);  // 10 frames of 2.5 s without an ad: 2 s, 4 frames per second
    kit->OnApplicationPause(true);

    auto reports = Reports(1);
    ASSERT_EQ(reports.size(), 1u);
    const auto request = collector.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v6/analytics/session");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");

    const ordered_json& app = reports[0];
    EXPECT_EQ(Keys(app), kReportKeys);
    EXPECT_TRUE(IsGuid(app["device_key"].get<std::string>()));
    // The key in the report is the stored one, which is how later sessions on the same data folder
    // can carry it again.
    EXPECT_EQ(app["device_key"], world->prefs().GetString(RequestManager::kDeviceKeyPref));
    EXPECT_EQ(app["device_platform"], 2);
    EXPECT_EQ(app["device_advertising_id"], "") << "Linux has no advertising identifier";
    EXPECT_GE(app["device_processor_count"].get<int>(), 1);
    EXPECT_EQ(app["game_key"].get<std::string>(), config["gameBvId"].get<std::string>());
    EXPECT_EQ(app["game_version"].get<std::string>(), config["appVersion"].get<std::string>());
    EXPECT_EQ(app["game_ab_testing"], "");
    EXPECT_EQ(app["sdk_version"], "1.39.0");

    const ordered_json& s = app["session"];
    EXPECT_EQ(Keys(s), kSessionKeys);
    EXPECT_TRUE(IsGuid(s["key"].get<std::string>()));
    EXPECT_EQ(s["is_first"], true);
    EXPECT_EQ(s["is_consent_flow_shown"], false);
    EXPECT_EQ(s["consent_flow_status"], 0);
    // Level 5, still running at the pause, is the one counted here; level 4 has moved to nb_win.
    EXPECT_EQ(s["nb_start"], 1);
    EXPECT_EQ(s["nb_win"], 1);
    EXPECT_EQ(s["nb_lose"], 0);
    // The test runs 10 + 4 + 6 = 20 frames of 0.25 s. The first one ends as the session starts, so
    // 19 count: 19 x 0.25 s = 4750 ms.
    EXPECT_EQ(s["playtime"], 4750)
        << "game time from the session's start (end of the first frame) to its end";
    EXPECT_EQ(s["time_load"], 2);
    EXPECT_EQ(s["time_no_ads"], 2);
    EXPECT_EQ(s["time_ads"], 0);
    EXPECT_EQ(s["fps"], 4);
    EXPECT_EQ(s["fps_no_ads"], 4);
    EXPECT_EQ(s["fps_ads"], 0);
    EXPECT_EQ(s["app_tracking_status"], "");
    EXPECT_TRUE(s["push_notif_status"].is_null());
    EXPECT_EQ(s["tenjin"]["is_init"], true);
    EXPECT_EQ(s["tenjin"]["ad_network"], "organic");
    EXPECT_EQ(s["tenjin"]["is_first_session"], true);
    EXPECT_EQ(s["bundleID"].get<std::string>(), config["bundleId"].get<std::string>());
    EXPECT_EQ(s["mmp"], "DEMOMMP");
    EXPECT_EQ(s["mediation"], "DEMOADS");
    // Objects of this type compare in key order too, so banner_show must stand before
    // custom_event_3.
    EXPECT_EQ(s["events"], ordered_json::parse(R"({"banner_show": 1, "custom_event_3": 2})"))
        << "the game's content shows the banner from the start";
    ASSERT_EQ(s["games"].size(), 2u);
    EXPECT_EQ(s["games"][0],
              ordered_json::parse(R"({"level": 4, "score": 0.0, "status": "WIN", "playtime": 1000})"));
    EXPECT_EQ(s["games"][1]["status"], "START") << "a game still running when the session ends";
    // Six frames of 0.25 s between the start and the pause; the finished game above had four,
    // hence its 1000.
    EXPECT_EQ(s["games"][1]["playtime"], 1500);
    EXPECT_EQ(s["inApps"], ordered_json::array());
    EXPECT_EQ(s["ads_interstitial"], ordered_json::array());
    // The pause closed the session, and none is open until the app resumes.
    EXPECT_FALSE(kit->analyticsManager->HasSession());
}

TEST_F(SessionReportTest, EachForegroundStretchIsOneReportAndQuitSendsTheLast) {
    BVManager* kit = Boot();
    Frames(20);
    kit->OnApplicationPause(true);
    kit->OnApplicationPause(true);  // a second pause finds no session
    ASSERT_EQ(Reports(1).size(), 1u);
    kit->OnApplicationPause(false);
    EXPECT_TRUE(kit->analyticsManager->HasSession());
    kit->analyticsManager->AddEvent("x", 1);
    kit->analyticsManager->AddEvent("x", 1);
    Frames(20);
    kit->OnApplicationQuit();
    EXPECT_TRUE(kit->isQuitting());
    // Read straight after the call: no frame can run once the app is gone, so OnApplicationQuit
    // itself has to see the report delivered.
    EXPECT_EQ(collector.RequestCount(), 2u) << "quitting waits for the report without another frame";
    auto reports = Reports(2);
    ASSERT_EQ(reports.size(), 2u);
    // A new key for each session but one for the device, so reports can be told apart and still be
    // tied together.
    EXPECT_NE(reports[0]["session"]["key"], reports[1]["session"]["key"]);
    EXPECT_EQ(reports[0]["device_key"], reports[1]["device_key"]);
    // The wait for the first report runs frames until it arrives, so how many banner refreshes fall into
    // the second stretch depends on the machine's speed; the events the test adds must all be there.
    ordered_json events = reports[1]["session"]["events"];
    events.erase("banner_show");
    EXPECT_EQ(events, ordered_json::parse(R"({"x": 2})"));
    EXPECT_GT(reports[1]["session"]["fps_no_ads"].get<int>(), 0) << "measurements cover the whole process";
    // Further frames after the quit must not send the same session again.
    Frames(5);
    EXPECT_EQ(collector.RequestCount(), 2u);
}

TEST_F(SessionReportTest, SessionEndedBeforeAnyMeasuredFrameReportsZeroRates) {
    BVManager* kit = Boot();
    // Too few frames for the measurement to begin. With neither time nor frames counted, the rates
    // must come out as 0 and not as the result of a division by zero.
    Frames(5);
    kit->OnApplicationPause(true);
    auto reports = Reports(1);
    ASSERT_EQ(reports.size(), 1u);
    for (const char* key : {"fps", "fps_ads", "fps_no_ads", "time_ads", "time_no_ads"})
        EXPECT_EQ(reports[0]["session"][key], 0) << key;
}

TEST_F(SessionReportTest, FramesWithAFullScreenAdCountAsAdTime) {
    BootWithAdsReady();
    Frames(10);
    ASSERT_TRUE(Ads().ShowRewarded(nullptr));
    // Nothing taps Close, so the ad runs its full 5 s, the value expected in time_ads. At 1/60 s a
    // frame, the rate is 60 with the ad and overall.
    ASSERT_TRUE(RunUntil([&] { return !Ads().rewardedVisible() && Ads().IsRewardBasedVideo(); }));
    BVManager::instance->OnApplicationPause(true);
    auto reports = Reports(1);
    ASSERT_EQ(reports.size(), 1u);
    const ordered_json& s = reports[0]["session"];
    EXPECT_EQ(s["time_ads"], 5);
    EXPECT_EQ(s["fps_ads"], 60);
    EXPECT_EQ(s["fps"], 60);
    EXPECT_EQ(s["events"]["rewarded_show"], 1);
    ASSERT_EQ(s["ads_rewarded"].size(), 1u);
    EXPECT_EQ(s["ads_rewarded"][0]["revenue"], 0.025);
    EXPECT_EQ(s["ads_rewarded"][0]["country_code"], "FR");
    EXPECT_TRUE(s["ads_rewarded"][0]["placement"].is_null());
}

TEST_F(SessionReportTest, TextsThatAreNotUtf8AreReplacedRatherThanLosingTheReport) {
    BVManager* kit = Boot();
    Frames(12);
    // The byte 0xFF cannot occur in UTF-8, and a default nlohmann::json dump throws on it, which
    // would lose the whole report. The check below is on the entry's presence and not on its
    // altered name.
    kit->analyticsManager->AddEvent("bad\xff name", 1);
    kit->OnApplicationPause(true);
    auto reports = Reports(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["session"]["events"].size(), 1u);
}

TEST_F(SessionReportTest, RequestLogIsOffForPlayersAndRedactedForTestBuilds) {
    struct Case {
        bool testBuild;
        int postLines;
    };
    // The collector outlives both Worlds, so it holds one report after the first pass and two
    // after the second.
    size_t sent = 0;
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.testBuild ? "test build" : "player build");
        // CountLogs searches all lines gathered so far, so the first pass's lines must go before
        // the second is counted.
        logs.clear();
        BVManager::SetTestBuild(c.testBuild);
        BVManager* kit = Boot();
        Frames(12);
        // Read while the root is alive, to search the log for the real value: the redacted line
        // alone would not rule out another line that prints it.
        const std::string deviceKey = kit->requestManager->DeviceKey();
        kit->OnApplicationPause(true);
        EXPECT_EQ(CountLogs("[Corelay - Request][POST] " + collector.Url("/v6/analytics/session") + " = {"),
                  c.postLines);
        EXPECT_EQ(CountLogs("\"device_key\":\"<redacted>\""), c.postLines);
        EXPECT_EQ(CountLogs(deviceKey), 0) << "the device identifier never reaches a log";
        EXPECT_EQ(Reports(++sent).size(), sent) << "the report is sent whatever the log says";
        CloseWorld();
    }
}

enum class Trouble { Down, Slow, ServerError };
struct TroubleCase {
    const char* name;
    Trouble trouble;
    // False for the slow service: its reply takes 3 s and the loop below watches for at most 1 s,
    // so no failure is known yet when the log is checked.
    bool failureLogged;
};

class ServiceTroubleTest : public SessionReportTest, public ::testing::WithParamInterface<TroubleCase> {};

TEST_P(ServiceTroubleTest, FramesKeepComingAndTheFailureIsReported) {
    const TroubleCase& c = GetParam();
    // Stopped only after SetUp has taken its address, which leaves the kit posting to a port where
    // nothing listens.
    if (c.trouble == Trouble::Down) collector.Stop();
    if (c.trouble == Trouble::Slow) {
        collector.SetReply(dn::test::CollectorReply::Slow);
        collector.SetSlowDelay(std::chrono::milliseconds(3000));
    }
    if (c.trouble == Trouble::ServerError) collector.SetReply(dn::test::CollectorReply::ServerError);
    BVManager* kit = Boot();
    Frames(12);
    kit->OnApplicationPause(true);
    // Checked before any frame runs: the request is under way when the pause returns.
    ASSERT_EQ(kit->requestManager->InFlight(), 1u);
    double slowest = 0.0;
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    int frames = 0;
    // Runs until the request is settled and at least 60 frames have passed, or for 1 s of real
    // time. The slow case uses up the whole second with its request still open.
    while (Clock::now() < deadline && (kit->requestManager->InFlight() > 0 || frames < 60)) {
        const auto t0 = Clock::now();
        world->Frame(kFrame);
        slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - t0).count());
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Real time, unlike the 1/60 s handed to Frame. The limit leaves room for a busy machine but
    // is far below the 3 s a blocking wait on the slow reply would take.
    EXPECT_LT(slowest, 0.25) << "no frame waits for the service";
    EXPECT_GE(frames, 60);
    // When the service is down the address is asked for after Stop, so the collector must still
    // give the one the request used.
    const std::string failure = "[Corelay - Request][POST][ERROR] " + collector.Url("/v6/analytics/session");
    EXPECT_EQ(CountLogs(failure), c.failureLogged ? 1 : 0);
    // Resuming opens a new session, so the quit has a report of its own to send; without it there
    // could be nothing to wait for.
    kit->OnApplicationPause(false);
    const auto t0 = Clock::now();
    kit->OnApplicationQuit();
    // The extra half second is an allowance for the work around the wait. In the slow case the
    // reply may well come after the limit, and the quit must return without it.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(),
              RequestManager::kQuitFlushSeconds + 0.5)
        << "quitting waits for the report at most a bounded time";
}

INSTANTIATE_TEST_SUITE_P(Service, ServiceTroubleTest,
                         ::testing::Values(TroubleCase{"Down", Trouble::Down, true},
                                           TroubleCase{"Slow", Trouble::Slow, false},
                                           TroubleCase{"ServerError", Trouble::ServerError, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kit_test
