#pragma once
// A fresh World on the game's real templates and configuration with the publisher kit, and small test
// scenes around the real "HUD" template: a run controller with a chosen number of pens, a camera manager,
// a main camera at (1, 2, -10) and the HUD. Scenes are written per test under the names of the city
// scenes, so the stage and the build index follow the name as in the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/AllComponents.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/core/SaveManager.h"
#include "game/hud/DailyReward.h"
#include "game/hud/UIManager.h"
#include "game/mine/CameraManager.h"
#include "game/mine/GameManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/KeyValueStore.h"
#include "platform/LocalDate.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ads/DemoAdNetwork.h"
#include "platform/net/NetworkStatus.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "services/AdsManager.h"
#include "services/BVManager.h"
#include "services/RequestManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

using namespace deepnib;
using namespace kit;

namespace hud_test {

// Records, at each broadcast, what the record held: handlers of an upgrade's event must still see the old
// money and index.
class EventProbe : public dn::Component {
  public:
    struct Seen {
        GameEvent event;
        float money;
        int powerUpIndex;
        int staminaIndex;
        int incomeIndex;
    };
    std::vector<Seen> seen;

    void OnEnable() override {
        EventManager::AddHandler(GameEvent::OnPowerUp, Handler::Of<&EventProbe::PowerUp>(this));
        EventManager::AddHandler(GameEvent::OnStaminaUp, Handler::Of<&EventProbe::StaminaUp>(this));
        EventManager::AddHandler(GameEvent::OnCityView, Handler::Of<&EventProbe::CityView>(this));
        EventManager::AddHandler(GameEvent::OnDailyGift, Handler::Of<&EventProbe::DailyGift>(this));
    }
    void OnDisable() override {
        EventManager::RemoveHandler(GameEvent::OnPowerUp, Handler::Of<&EventProbe::PowerUp>(this));
        EventManager::RemoveHandler(GameEvent::OnStaminaUp, Handler::Of<&EventProbe::StaminaUp>(this));
        EventManager::RemoveHandler(GameEvent::OnCityView, Handler::Of<&EventProbe::CityView>(this));
        EventManager::RemoveHandler(GameEvent::OnDailyGift, Handler::Of<&EventProbe::DailyGift>(this));
    }
    int Count(GameEvent e) const {
        int n = 0;
        for (const Seen& s : seen) n += s.event == e;
        return n;
    }

  private:
    void Record(GameEvent e) {
        const GameData& d = GameData::Shared();
        seen.push_back({e, d.TotalMoney(), d.PowerUpIndex, d.StaminaIndex, d.IncomeIndex});
    }
    void PowerUp() { Record(GameEvent::OnPowerUp); }
    void StaminaUp() { Record(GameEvent::OnStaminaUp); }
    void CityView() { Record(GameEvent::OnCityView); }
    void DailyGift() { Record(GameEvent::OnDailyGift); }
};

class HudTestWorld : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.f / 60.f;
    static constexpr const char* kDeadService = "http://127.0.0.1:9/";  // discard port: refused at once

    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            registered = true;
            deepnib::RegisterAllComponents();
        }
        content = dir / "content";
        data = dir / "data";
        std::filesystem::create_directories(content / "scenes");
        std::filesystem::create_directories(data);
        const std::filesystem::path game = DEEPNIB_CONTENT_DIR;
        std::filesystem::create_directories(content / "templates");
        for (const auto& entry : std::filesystem::directory_iterator(game / "templates"))
            std::filesystem::create_symlink(entry.path(), content / "templates" / entry.path().filename());
        std::filesystem::create_directory_symlink(game / "config", content / "config");
        std::filesystem::create_directory_symlink(game / "i18n", content / "i18n");
        std::ofstream(content / "scenes" / "BuildSettings.json")
            << R"({"scenes": ["Boot", "LevelUpdate1", "LevelUpdate2", "LevelUpdate3"]})";

        dn::test::ResetProcessState();
        ASSERT_TRUE(GameData::StartShared(game.string()));
        dn::DemoAdModes::Reset();
        dn::SetNetworkOverride(true);
        RequestManager::SetServiceUrlOverride(kDeadService);
        BVManager::SetTestBuild(true);
        dn::SetDateOverride(dn::LocalDate{2024, 4, 5});
        previousSink = dn::SetLogSink([this](dn::LogLevel level, const std::string& line) {
            logs.push_back(line);
            if (level == dn::LogLevel::Error) std::fprintf(stderr, "%s\n", line.c_str());
        });

        world = std::make_unique<dn::World>(dn::WorldOptions{content.string(), data.string(), 1, false});
        ui = std::make_unique<dn::UISystem>(*world);
        tweens = std::make_unique<dn::TweenSystem>();
        world->AddSystem(ui.get());
        world->AddSystem(tweens.get());
        ASSERT_TRUE(BVManager::CreateRoot(*world));
    }

    void TearDown() override {
        world.reset();
        ui.reset();
        tweens.reset();
        dn::SetLogSink(previousSink);
        dn::test::ResetProcessState();
    }

    // An edit of the HUD template: its UIManager's price tables.
    using HudEdit = std::function<void(nlohmann::json& hud)>;
    static HudEdit Prices(std::vector<int> power, std::vector<int> stamina, std::vector<int> income) {
        return [=](nlohmann::json& hud) {
            for (auto& c : hud["components"])
                if (c["type"] == "UIManager") {
                    c["PowerUpCost"] = power;
                    c["StaminaCost"] = stamina;
                    c["IncomeCost"] = income;
                }
        };
    }

    // Writes and opens a city scene with `pens` pens, a camera manager, an event probe and the HUD, edited
    // by `edit` when given. The record's values at this moment become the save file's, as the save file is
    // removed first. The scene's components have started when it returns.
    void OpenScene(const std::string& name, int pens, const HudEdit& edit = {}) {
        std::string hudTemplate = "HUD";
        if (edit) {
            std::ifstream in(std::filesystem::path(DEEPNIB_CONTENT_DIR) / "templates" / "HUD.json");
            nlohmann::json hudJson = nlohmann::json::parse(in);
            edit(hudJson);
            // Templates are cached by name, so every edit gets a name of its own.
            hudTemplate = "HUDEdit" + std::to_string(++edits);
            std::ofstream(content / "templates" / (hudTemplate + ".json")) << hudJson.dump(2);
        }
        nlohmann::json penRefs = nlohmann::json::array(), penObjects = nlohmann::json::array();
        for (int i = 0; i < pens; ++i) {
            penRefs.push_back("Game/Pen" + std::to_string(i));
            penObjects.push_back({{"name", "Pen" + std::to_string(i)}, {"children", {{{"name", "Look"}}}}});
        }
        penObjects.push_back({{"name", "Arrow1"}, {"active", false}});
        penObjects.push_back({{"name", "Arrow2"}, {"active", false}});
        nlohmann::json scene = {{"objects",
                                 {{{"name", "Game"},
                                   {"components",
                                    {{{"type", "GameManager"},
                                      {"allPens", penRefs},
                                      {"TutorialArrow1", "Game/Arrow1"},
                                      {"TutorialArrow2", "Game/Arrow2"}}}},
                                   {"children", penObjects}},
                                  {{"name", "Cameras"}, {"components", {{{"type", "CameraManager"}}}}},
                                  {{"name", "MainCamera"},
                                   {"tag", "MainCamera"},
                                   {"position", {1, 2, -10}},
                                   {"components", {{{"type", "Camera"}}}}},
                                  {{"template", hudTemplate}, {"name", "HUD"}}}}};
        std::ofstream(content / "scenes" / (name + ".json")) << scene.dump(2);
        SaveManager::FinishWriting();  // an earlier scene's last save lands before the file goes
        std::filesystem::remove(data / SaveManager::kFileName);
        ASSERT_TRUE(world->LoadSceneNow(name)) << world->lastError();
        probe = world->CreateObject("Probe")->AddComponent<EventProbe>();
        hud = world->FindObjectByName("HUD");
        ASSERT_NE(hud, nullptr);
        panel = hud->GetComponent<UIManager>();
        ASSERT_NE(panel, nullptr);
    }

    // One frame as the app runs it: the World's frame, then what waits for the frame to be done.
    void Frame() {
        world->Frame(kFrame);
        SaveManager::MakeDueSave();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Seconds(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }
    // Long enough for the panel's start and one round of its 0.1 s refreshes.
    void Settle() { Seconds(0.25f); }

    template <class F>
    bool RunUntil(F done, float limit = 15.f) {
        for (float t = 0.f; t < limit; t += kFrame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // An object of the HUD by its path below the HUD root, active or not.
    dn::GameObject* Hud(const std::string& path) const {
        dn::GameObject* o = hud->Find(path);
        EXPECT_NE(o, nullptr) << "HUD has no " << path;
        return o;
    }
    dn::Button* HudButton(const std::string& path) const {
        dn::GameObject* o = Hud(path);
        return o ? o->GetComponent<dn::Button>() : nullptr;
    }
    std::string HudText(const std::string& path) const {
        dn::GameObject* o = Hud(path);
        dn::Text* t = o ? o->GetComponent<dn::Text>() : nullptr;
        return t ? t->text : std::string("<no text>");
    }
    bool ChildActive(const std::string& path, int child) const {
        dn::GameObject* o = Hud(path);
        dn::GameObject* c = o ? o->GetChild(child) : nullptr;
        EXPECT_NE(c, nullptr) << path << " has no child " << child;
        return c && c->activeSelf();
    }

    // Taps the centre of a visible element by its name as a finger would: down, one frame, up (the press
    // happens on the way up). False when nothing of that name can be touched.
    bool Tap(const std::string& name) {
        auto at = ui->ElementCenter(name);
        if (!at) return false;
        ui->PointerDown(1, *at);
        Frames(1);
        ui->PointerUp(1, *at);
        return true;
    }

    AdsManager& Ads() { return *BVManager::instance->adsManager; }
    bool RewardedReady() {
        return RunUntil([&] { return Ads().IsRewardBasedVideo(); });
    }
    // Lets a requested rewarded ad come up (its callbacks arrive with the frames) and run to its close.
    void WatchAd() {
        RunUntil([&] { return Ads().rewardedVisible(); }, 1.f);
        RunUntil([&] { return !Ads().rewardedVisible(); });
    }

    // The save file's value of `key`.
    // The save file's value, once the writes handed over so far have landed.
    nlohmann::json Saved(const std::string& key) const {
        SaveManager::FinishWriting();
        std::ifstream in(data / SaveManager::kFileName);
        std::stringstream ss;
        ss << in.rdbuf();
        nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
        return j.is_object() && j.contains(key) ? j[key] : nlohmann::json();
    }

    int Pref(const char* key) const { return world->prefs().GetInt(key); }
    GameData& Data() const { return GameData::Shared(); }

    dn::test::TempDir folder_{"dn_hud"};
    const std::filesystem::path dir{folder_.path()};
    std::filesystem::path content, data;
    std::unique_ptr<dn::World> world;
    std::unique_ptr<dn::UISystem> ui;
    std::unique_ptr<dn::TweenSystem> tweens;
    std::vector<std::string> logs;
    dn::LogSink previousSink;
    dn::GameObject* hud = nullptr;
    UIManager* panel = nullptr;
    EventProbe* probe = nullptr;
    int edits = 0;
};

}  // namespace hud_test
