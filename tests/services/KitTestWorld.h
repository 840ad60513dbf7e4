#pragma once
// A fresh World with the kit root made from the real "BVManager" template, in a temp folder that holds both
// the data folder and a content folder: the kit's templates and the demo network's settings are copied from
// the game's content, and config/BVConfig.json is the game's own with the changes a test asks for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ads/DemoAdNetwork.h"
#include "platform/net/NetworkStatus.h"
#include "platform/store/Browser.h"
#include "platform/store/StoreReview.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/LocalizedTextSystem.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiComponents.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/BVDataManager.h"
#include "services/BVManager.h"
#include "services/RequestManager.h"
#include "services/ServiceComponents.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

using namespace kit;

namespace kit_test {

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

class KitTestWorld : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.f / 60.f;
    static constexpr const char* kDeadService = "http://127.0.0.1:9/";  // discard port: refused at once

    void SetUp() override {
        RegisterUi();
        content = dir / "content";
        data = dir / "data";
        std::filesystem::create_directories(content / "config");
        std::filesystem::create_directories(content / "templates");
        std::filesystem::create_directories(content / "scenes");
        std::filesystem::create_directories(data);
        const std::filesystem::path game = DEEPNIB_CONTENT_DIR;
        for (const char* t : {"BVManager", "AdBreak", "AppReview"})
            std::filesystem::copy_file(game / "templates" / (std::string(t) + ".json"),
                                       content / "templates" / (std::string(t) + ".json"));
        // A copy, not a link: a test may write its own languages here.
        std::filesystem::copy(game / "i18n", content / "i18n", std::filesystem::copy_options::recursive);
        demoConfig = ReadJson(game / "config" / "DemoAdNetwork.json");
        config = ReadJson(game / "config" / "BVConfig.json");
        dn::DemoAdModes::Reset();
        dn::StoreReviewModes::Reset();
        dn::SetNetworkOverride(true);
        dn::SetUrlOpener({});
        RequestManager::SetServiceUrlOverride(kDeadService);
        BVManager::SetTestBuild(true);
        previousSink = dn::SetLogSink([this](dn::LogLevel level, const std::string& line) {
            logs.push_back(line);
            if (level != dn::LogLevel::Info) std::fprintf(stderr, "%s\n", line.c_str());
        });
    }

    void TearDown() override {
        CloseWorld();
        dn::SetLogSink(previousSink);
        dn::test::ResetProcessState();
    }

    static void RegisterUi() {
        static bool done = false;
        if (done) return;
        done = true;
        dn::RegisterUiComponents(dn::ComponentRegistry::Instance());
        RegisterServiceComponents(dn::ComponentRegistry::Instance());
    }

    // Writes the settings files and opens a World on the folders (the store is reopened from disk).
    void OpenWorld() {
        std::ofstream(content / "config" / "BVConfig.json") << config.dump(2);
        std::ofstream(content / "config" / "DemoAdNetwork.json") << demoConfig.dump(2);
        world = std::make_unique<dn::World>(dn::WorldOptions{content.string(), data.string(), 1, true});
        ui = std::make_unique<dn::UISystem>(*world);
        tweens = std::make_unique<dn::TweenSystem>();
        world->AddSystem(ui.get());
        world->AddSystem(tweens.get());
        world->AddSystem(&texts);
    }

    void CloseWorld() {
        if (world) world->RemoveSystem(&texts);
        world.reset();
        ui.reset();
        tweens.reset();
    }

    // Opens a World and makes the kit root in it, as the app does before the first scene.
    BVManager* Boot() {
        OpenWorld();
        EXPECT_TRUE(BVManager::CreateRoot(*world));
        return BVManager::instance.Get();
    }

    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) world->Frame(dt);
    }
    void Seconds(float seconds, float dt = kFrame) { Frames(int(seconds / dt + 0.5f), dt); }

    // Runs frames until `done` holds, at most `limit` seconds of frames; true when it held.
    template <class F>
    bool RunUntil(F done, float limit = 10.f) {
        for (float t = 0.f; t < limit; t += kFrame) {
            if (done()) return true;
            world->Frame(kFrame);
        }
        return done();
    }

    AdsManager& Ads() { return *BVManager::instance->adsManager; }
    dn::DemoAdNetwork& Network() { return static_cast<dn::DemoAdNetwork&>(*Ads().mediation()); }

    // Boots, and runs until both full-screen formats are loaded.
    void BootWithAdsReady() {
        Boot();
        ASSERT_NE(Ads().mediation(), nullptr);
        ASSERT_TRUE(RunUntil([&] {
            return Ads().IsRewardBasedVideo() && Network().IsInterstitialReady(Ads().GetInterstitialKey());
        }));
    }

    int CountLogs(const std::string& part) const {
        int n = 0;
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }

    dn::test::TempDir folder_{"dn_kit"};
    const std::filesystem::path dir{folder_.path()};
    std::filesystem::path content, data;
    nlohmann::json config, demoConfig;
    std::unique_ptr<dn::World> world;
    std::unique_ptr<dn::UISystem> ui;
    std::unique_ptr<dn::TweenSystem> tweens;
    dn::LocalizedTextSystem texts;
    std::vector<std::string> logs;
    dn::LogSink previousSink;
};

}  // namespace kit_test
