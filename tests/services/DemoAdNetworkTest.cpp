/*
 * Runs the demo ad network alone in a bare world and checks what it reports and in which frame.
 * Handlers attached in SetUp write each callback into a journal as a line of format, event and ad
 * unit, and most tests compare that journal after stepping a known number of frames. The steps are
 * 1/60 s long, so frame counts stand for time: 20 cover the start, 31 a load of half a second. The
 * fill mode is process-wide and is reset around each test.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/ads/DemoAdNetwork.h"
#include "tests/support/TempDir.h"

namespace {

// The demo network on its own, in a World without content, with every callback journaled.
class DemoAdNetworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dn::DemoAdModes::Reset();
        config.sdkKey = "test-key";
        net = std::make_unique<dn::DemoAdNetwork>(config);
        world.AddSystem(net.get());
        for (dn::AdFormat f : {dn::AdFormat::Interstitial, dn::AdFormat::Rewarded, dn::AdFormat::Banner}) {
            dn::AdFormatEvents& e = net->Events(f);
            const std::string tag = dn::AdFormatLabel(f);
            // note builds a handler for one event. The handler outlives this loop pass, so it
            // keeps its own copy of the tag, while what points to a literal that stays valid.
            auto note = [this, tag](const char* what) {
                return [this, tag, what](const std::string& unit, const dn::AdInfo& info) {
                    journal.push_back(tag + " " + what + " " + unit);
                    // Failures add a journal line but no info, so the two lists do not share
                    // indexes.
                    infos.push_back(info);
                };
            };
            auto fail = [this, tag](const char* what) {
                return [this, tag, what](const std::string& unit, const dn::AdError& error) {
                    journal.push_back(tag + " " + what + " " + unit + " " + std::to_string(error.code));
                };
            };
            e.loaded.push_back(note("loaded"));
            e.loadFailed.push_back(fail("loadFailed"));
            e.displayed.push_back(note("displayed"));
            e.displayFailed.push_back(fail("displayFailed"));
            e.hidden.push_back(note("hidden"));
            e.clicked.push_back(note("clicked"));
            e.revenuePaid.push_back(note("revenue"));
            e.receivedReward.push_back(note("reward"));
        }
    }
    void TearDown() override {
        // net is declared after world and is destroyed first, so it is taken out of the world here
        // to leave no dangling pointer.
        world.RemoveSystem(net.get());
        dn::DemoAdModes::Reset();
        dn::Trace::SetSink({});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.f / 60.f);
    }
    void Initialize() {
        net->SetSdkKey("test-key");
        net->Initialize([this](const dn::SdkConfiguration& c) { configuration = c; });
        // 20 frames are a third of a second, enough for the start-up latency. If the ASSERT below
        // fails it ends this helper, not the test that called it.
        Frames(20);
        ASSERT_TRUE(net->IsInitialized());
    }

    dn::World world{dn::WorldOptions{"", "", 1, false}};
    dn::DemoAdConfig config;
    std::unique_ptr<dn::DemoAdNetwork> net;
    std::vector<std::string> journal;
    std::vector<dn::AdInfo> infos;
    dn::SdkConfiguration configuration;
};

TEST_F(DemoAdNetworkTest, InitialisesWithItsKeyAfterALatencyAndReportsItsConfiguration) {
    bool called = false;
    net->SetSdkKey("test-key");
    net->Initialize([&](const dn::SdkConfiguration& c) {
        called = true;
        configuration = c;
    });
    // The answer must not come inside Initialize, so the flag is still clear before the first
    // frame.
    EXPECT_FALSE(called);
    Frames(20);
    EXPECT_TRUE(called);
    EXPECT_EQ(configuration.countryCode, "FR");
    EXPECT_EQ(configuration.consentDialogState, dn::ConsentDialogState::Applies);
}

TEST_F(DemoAdNetworkTest, RefusesAnotherKey) {
    bool called = false;
    net->SetSdkKey("some-other-key");
    net->Initialize([&](const dn::SdkConfiguration&) { called = true; });
    // A right key is answered within 20 frames, so 60 without an answer mean a refusal and not a
    // slow start.
    Frames(60);
    EXPECT_FALSE(called);
    EXPECT_FALSE(net->IsInitialized());
    // A load without a successful start fails with -1 in the next frame, without the usual half
    // second.
    net->LoadRewarded("r");
    EXPECT_TRUE(journal.empty()) << "a failed load is reported in a later frame";
    Frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"REWARDED loadFailed r -1"});
}

TEST_F(DemoAdNetworkTest, CallbacksArriveInALaterFrameNeverInsideTheCall) {
    Initialize();
    net->LoadInterstitial("i");
    // 29 frames are 0.483 s, just short of the load time, and the two after them bring it to 0.517
    // s.
    Frames(29);
    EXPECT_TRUE(journal.empty()) << "loads take half a second";
    Frames(2);
    ASSERT_EQ(journal, std::vector<std::string>{"INTER loaded i"});
    ASSERT_TRUE(net->IsInterstitialReady("i"));
    net->ShowInterstitial("i");
    EXPECT_EQ(journal.size(), 1u);
    // The overlay is up as soon as the call returns, while the displayed callback waits for the
    // next frame.
    EXPECT_TRUE(net->Overlay().visible);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"INTER loaded i", "INTER displayed i", "INTER revenue i"}));
    EXPECT_FALSE(net->IsInterstitialReady("i")) << "a shown ad is used up";
}

TEST_F(DemoAdNetworkTest, CallsMadeByHandlersAreAnsweredInTheNextFrame) {
    Initialize();
    // This handler clicks while the displayed callback is being delivered. The click is held for
    // the next frame, so revenue is still the last line of the current one.
    net->Events(dn::AdFormat::Rewarded).displayed.push_back([this](const std::string&, const dn::AdInfo&) {
        net->ClickAd();
    });
    net->LoadRewarded("r");
    Frames(31);
    net->ShowRewarded("r");
    Frames(1);
    EXPECT_EQ(journal.back(), "REWARDED revenue r");
    Frames(1);
    EXPECT_EQ(journal.back(), "REWARDED clicked r");
}

TEST_F(DemoAdNetworkTest, AShownAdCountsOneClickHoweverOftenItIsTapped) {
    Initialize();
    net->LoadInterstitial("i");
    Frames(31);
    // The second round shows that the limit belongs to the ad shown: a new ad can be clicked once
    // again.
    for (int ad = 0; ad < 2; ++ad) {
        net->ShowInterstitial("i");
        Frames(1);
        journal.clear();
        for (int tap = 0; tap < 29; ++tap) net->ClickAd();
        Frames(1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "INTER clicked i"), 1) << "ad " << ad;
        net->CloseAd();
        // The shown ad is used up, so another is loaded before the next round shows it.
        net->LoadInterstitial("i");
        Frames(31);
    }
}

TEST_F(DemoAdNetworkTest, RewardComesBeforeTheCloseOnlyForAnAdWatchedToItsEnd) {
    Initialize();
    std::vector<std::string> traced;
    dn::Trace::SetSink([&](std::string_view kind, std::string_view name, const nlohmann::json& values) {
        if (kind == "ad") traced.push_back(std::string(name) + " " + values[0].get<std::string>());
    });
    net->LoadRewarded("r");
    Frames(31);
    journal.clear();
    net->ShowRewarded("r");
    // 299 frames are 4.98 s, so the ad is still up with almost nothing left, and two more frames
    // take it past its 5 s.
    Frames(299);
    EXPECT_TRUE(net->Overlay().visible);
    EXPECT_NEAR(net->Overlay().secondsLeft, 0.f, 0.02f);
    Frames(2);
    // The reward must precede hidden, so that a handler that runs at the close already knows
    // whether the ad was earned.
    EXPECT_EQ(journal, (std::vector<std::string>{"REWARDED displayed r", "REWARDED revenue r",
                                                 "REWARDED reward r", "REWARDED hidden r"}));
    EXPECT_EQ(traced, std::vector<std::string>{"rewarded r"});
    EXPECT_FALSE(net->Overlay().visible);
}

TEST_F(DemoAdNetworkTest, FillModesDecideLoadsAndShows) {
    Initialize();
    dn::DemoAdModes::SetFill(dn::AdFillMode::NoFill);
    net->LoadInterstitial("i");
    // A load without fill takes as long as a successful one before it fails with code 204.
    Frames(31);
    EXPECT_EQ(journal, std::vector<std::string>{"INTER loadFailed i 204"});
    EXPECT_FALSE(net->IsInterstitialReady("i"));

    journal.clear();
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fail);
    net->LoadInterstitial("i");
    Frames(31);
    ASSERT_TRUE(net->IsInterstitialReady("i")) << "the fail mode fills, and the show fails";
    net->ShowInterstitial("i");
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"INTER loaded i", "INTER displayFailed i -23"}));
    EXPECT_FALSE(net->Overlay().visible);

    journal.clear();
    // A unit that was not loaded fails with -24, which tells it apart from the -23 of a ready ad
    // that could not be displayed.
    net->ShowInterstitial("never-loaded");
    Frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"INTER displayFailed never-loaded -24"});
}

TEST_F(DemoAdNetworkTest, NetworkOutOfReachAnswersNothingUntilItIsBack) {
    dn::DemoAdModes::SetFill(dn::AdFillMode::None);
    bool initialised = false;
    net->SetSdkKey("test-key");
    net->Initialize([&](const dn::SdkConfiguration&) { initialised = true; });
    // Ten seconds pass without success or failure: the start is held back, not refused.
    Frames(600);
    EXPECT_FALSE(initialised);
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fill);
    Frames(20);
    ASSERT_TRUE(initialised);
    net->LoadRewarded("r");
    // The network goes away while the load is under way. The unit stays in loading and reports no
    // failure, then finishes once the network returns.
    dn::DemoAdModes::SetFill(dn::AdFillMode::None);
    Frames(600);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(net->DebugUnits()[0].state, "loading");
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fill);
    Frames(31);
    EXPECT_EQ(journal, std::vector<std::string>{"REWARDED loaded r"});
}

TEST_F(DemoAdNetworkTest, ImpressionsReportTheirRevenueNetworkCountryAndPlacement) {
    Initialize();
    net->CreateBanner("b", dn::BannerPosition::BottomCenter);
    net->SetBannerPlacement("b", "MY_BANNER_PLACEMENT");
    net->ShowBanner("b");
    // The banner was shown before it had loaded, so its revenue follows in the same stretch of
    // frames as the load.
    Frames(31);
    ASSERT_EQ(journal, (std::vector<std::string>{"BANNER loaded b", "BANNER revenue b"}));
    // The last callback with an info was the revenue one, so this is the paid impression.
    const dn::AdInfo& paid = infos.back();
    EXPECT_DOUBLE_EQ(paid.revenue, config.bannerRevenue);
    EXPECT_EQ(paid.networkName, "DemoNet");
    EXPECT_EQ(paid.countryCode, "FR");
    EXPECT_EQ(paid.placement, "MY_BANNER_PLACEMENT");
    EXPECT_EQ(paid.adFormat, "BANNER");
    net->HideBanner("b");
    // 60 * 31 frames are 31 s, and the journal must keep its two lines throughout.
    Frames(60 * 31);
    EXPECT_EQ(journal.size(), 2u) << "a hidden banner earns nothing";
}

TEST_F(DemoAdNetworkTest, DebuggingScreenListsUnitsWithTheirStates) {
    Initialize();
    net->LoadInterstitial("i");
    net->CreateBanner("b", dn::BannerPosition::BottomCenter);
    net->ShowBanner("b");
    // Units are listed in the order they were first used. The banner counts as shown from the call
    // on, even though its load has not finished.
    auto units = net->DebugUnits();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].state, "loading");
    EXPECT_EQ(units[1].state, "shown");
    Frames(31);
    EXPECT_EQ(net->DebugUnits()[0].state, "ready");
    net->ShowDebugger();
    EXPECT_TRUE(net->DebuggerVisible());
}

TEST(DemoAdConfig, SettingsFileFaultsAreNamed) {
    const dn::test::TempDir folder("dn_demo_ads_config");
    const std::string& dir = folder.path();
    std::filesystem::create_directories(dir + "/config");
    // The first fault is one of type, text where a number belongs, and the message must name both
    // the file and the field.
    std::ofstream(dir + "/config/DemoAdNetwork.json") << R"({"adSeconds": "five", "consentDialogState": 1})";
    dn::DemoAdConfig config;
    std::string error;
    EXPECT_FALSE(dn::LoadDemoAdConfig(dir, config, error));
    EXPECT_NE(error.find("DemoAdNetwork.json"), std::string::npos);
    EXPECT_NE(error.find("\"adSeconds\" must be a number"), std::string::npos);
    // Opening the file again empties it, so the out-of-range state 7 is the one fault left to
    // report.
    std::ofstream(dir + "/config/DemoAdNetwork.json") << R"({"consentDialogState": 7})";
    EXPECT_FALSE(dn::LoadDemoAdConfig(dir, config, error));
    EXPECT_NE(error.find("consentDialogState"), std::string::npos);
}

TEST(DemoAdModes, ParseTheNamesScriptsUse) {
    dn::AdFillMode fill;
    dn::AdWatchMode watch;
    EXPECT_TRUE(dn::ParseAdFillMode("nofill", fill));
    EXPECT_EQ(fill, dn::AdFillMode::NoFill);
    EXPECT_TRUE(dn::ParseAdFillMode("fail", fill));
    EXPECT_EQ(fill, dn::AdFillMode::Fail);
    EXPECT_TRUE(dn::ParseAdFillMode("none", fill));
    EXPECT_EQ(fill, dn::AdFillMode::None);
    // Names are matched with their case, so Fill with a capital is refused.
    EXPECT_FALSE(dn::ParseAdFillMode("Fill", fill));
    EXPECT_TRUE(dn::ParseAdWatchMode("early", watch));
    EXPECT_EQ(watch, dn::AdWatchMode::Early);
    EXPECT_FALSE(dn::ParseAdWatchMode("", watch));
}

}  // namespace
