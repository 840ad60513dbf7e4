#pragma once
// A fresh World with the systems the game runs (physics, interface, tweens, camera rig) and the publisher
// kit, on a content folder that links the game's real templates and configuration. Tests open either a real
// city scene or a small scene of their own, written into that folder under a name of their choosing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/AllComponents.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/core/SaveManager.h"
#include "game/mine/BlockResistance.h"
#include "game/mine/GameManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/ContentLoader.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/ads/DemoAdNetwork.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"  // before CameraRig.h, whose inline members need it
#include "platform/media/Haptics.h"
#include "platform/net/NetworkStatus.h"
#include "platform/physics/ChildRows.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"
#include "services/BVManager.h"
#include "services/RequestManager.h"
#include "tests/mine/RunStatePeer.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

using namespace deepnib;
using namespace kit;

namespace mine_test {

inline void RegisterEverything() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    deepnib::RegisterAllComponents();
}

// Collects what the game records for scripted runs (events, sounds, haptic pulses).
struct TraceLog {
    struct Entry {
        std::string kind, name;
        nlohmann::json values;
    };
    std::vector<Entry> entries;
    int Count(std::string_view kind, std::string_view name) const {
        int n = 0;
        for (const Entry& e : entries) n += e.kind == kind && e.name == name;
        return n;
    }
};

class MineTestWorld : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        RegisterEverything();
        content = dir / "content";
        data = dir / "data";
        const std::filesystem::path game = DEEPNIB_CONTENT_DIR;
        std::filesystem::create_directories(content / "templates");
        std::filesystem::create_directories(content / "scenes");
        std::filesystem::create_directories(data);
        for (const auto& entry : std::filesystem::directory_iterator(game / "templates"))
            std::filesystem::create_symlink(entry.path(), content / "templates" / entry.path().filename());
        for (const auto& entry : std::filesystem::directory_iterator(game / "scenes"))
            std::filesystem::create_symlink(entry.path(), content / "scenes" / entry.path().filename());
        std::filesystem::create_directory_symlink(game / "config", content / "config");
        std::filesystem::create_directory_symlink(game / "i18n", content / "i18n");
        std::filesystem::create_directory_symlink(game / "sounds", content / "sounds");

        dn::test::ResetProcessState();
        ASSERT_TRUE(GameData::StartShared(game.string()));
        dn::DemoAdModes::Reset();
        dn::SetNetworkOverride(true);
        RequestManager::SetServiceUrlOverride("http://127.0.0.1:9/");
        BVManager::SetTestBuild(true);
        dn::Haptics::Initialize();
        previousSink = dn::SetLogSink([this](dn::LogLevel level, const std::string& line) {
            logs.push_back(line);
            if (level == dn::LogLevel::Error) std::fprintf(stderr, "%s\n", line.c_str());
        });
        dn::Trace::SetSink(
            [this](std::string_view kind, std::string_view name, const nlohmann::json& values) {
                trace.entries.push_back({std::string(kind), std::string(name), values});
            });

        world = std::make_unique<dn::World>(dn::WorldOptions{content.string(), data.string(), 7, false});
        ui = std::make_unique<dn::UISystem>(*world);
        world->AddSystem(&physics);
        world->AddSystem(ui.get());
        world->AddSystem(&tweens);
        world->AddSystem(&rig);
        ASSERT_TRUE(BVManager::CreateRoot(*world));
    }

    void TearDown() override {
        world.reset();
        ui.reset();
        dn::SetLogSink(previousSink);
        dn::test::ResetProcessState();
    }

    // Opens a scene of the content folder; its components have started when it returns.
    void Open(const std::string& scene) { ASSERT_TRUE(world->LoadSceneNow(scene)) << world->lastError(); }
    // Writes a scene of these root objects and opens it.
    // The scenes folder links the game's scenes: unlink before writing, never write through.
    void OpenObjects(const std::string& scene, const nlohmann::json& objects) {
        const std::filesystem::path file = content / "scenes" / (scene + ".json");
        std::filesystem::remove(file);
        std::ofstream(file) << nlohmann::json{{"objects", objects}}.dump(1);
        Open(scene);
    }
    // Writes a template into the test's content folder (templates are cached by name: use fresh names);
    // like scenes, a linked template is unlinked first.
    void WriteTemplate(const std::string& name, const nlohmann::json& doc) {
        std::filesystem::remove(content / "templates" / (name + ".json"));
        std::ofstream(content / "templates" / (name + ".json")) << doc.dump(1);
    }

    // A small mine scene's roots: the run controller over `pens` pens on the digger, the five cameras with
    // the camera manager, the shake and the rig control, and a heat bar. Add more roots before opening it.
    static nlohmann::json MiniMine(int pens = 1) {
        using nlohmann::json;
        json penRefs = json::array(), penObjects = json::array();
        for (int i = 0; i < pens; ++i) {
            penRefs.push_back("Digger/Pen" + std::to_string(i));
            penObjects.push_back(
                {{"name", "Pen" + std::to_string(i)},
                 {"tag", "Player"},
                 {"components",
                  {{{"type", "CapsuleCollider"},
                    {"radius", 0.55},
                    {"height", 2.2},
                    {"center", {0, 1.1, 0}},
                    {"dynamic", true}}}},
                 {"children",
                  {{{"name", "Flame"}, {"components", {{{"type", "ParticleEmitter"}, {"startLifetime", 0}}}}},
                   {{"name", "Smoke"},
                    {"components", {{{"type", "ParticleEmitter"}, {"startLifetime", 0}}}}}}}});
        }
        json cameras = json::array();
        for (const char* name : {"CMMining", "CMCity", "CMPurchaseRight", "CMPurchaseLeft", "CMCityTPS"}) {
            json camera = {{"name", name}, {"components", {{{"type", "VirtualCamera"}}}}};
            if (std::string(name) == "CMMining") {
                camera["components"].push_back({{"type", "CameraNoise"}, {"amplitudeGain", 0}});
                camera["components"].push_back({{"type", "CamRigControl"},
                                                {"offsetAmount", {-7, -9, -11, -13, -15}},
                                                {"offsetAmountY", {1, 2, 3, 4, 5}}});
            } else {
                camera["active"] = false;
            }
            cameras.push_back(camera);
        }
        return json::array(
            {{{"name", "Game"},
              {"components",
               {{{"type", "GameManager"},
                 {"allPens", penRefs},
                 {"PiecesBox", {"PatternTopsoilSolid", "PatternClaySolid"}},
                 {"SmokeLifetime", {1, 2, 3, 4, 5}},
                 {"FireLifetime", {10, 20, 30, 40, 50}}},
                {{"type", "StaminaController"}}}}},
             {{"name", "Cameras"},
              {"components",
               {{{"type", "CameraManager"},
                 {"CMMining", "Cameras/CMMining"},
                 {"CMCity", "Cameras/CMCity"},
                 {"CMPurchaseRight", "Cameras/CMPurchaseRight"},
                 {"CMPurchaseLeft", "Cameras/CMPurchaseLeft"},
                 {"CMCityTPS", "Cameras/CMCityTPS"}},
                {{"type", "CamRigShake"}, {"virtualCamera", "Cameras/CMMining"}}}},
              {"children", cameras}},
             {{"name", "Digger"},
              {"tag", "Player"},
              {"components",
               {{{"type", "Rigidbody"}, {"useGravity", false}},
                {{"type", "PlayerController"}, {"explodePen", "ExplodePen"}}}},
              {"children", penObjects}},
             {{"name", "HeatBar"},
              {"components", {{{"type", "StaminaBar"}, {"StaminaBarRed", "HeatBar/Red"}}}},
              {"children", {{{"name", "Red"}, {"components", {{{"type", "Image"}, {"fillAmount", 0}}}}}}}}});
    }

    // The first object of that name, active or not (the World's own search sees active ones only).
    dn::GameObject* Named(std::string_view name) const {
        std::vector<dn::GameObject*> stack;
        for (dn::Handle h : world->roots())
            if (dn::GameObject* o = dn::Ref<dn::GameObject>(h).Get()) stack.push_back(o);
        while (!stack.empty()) {
            dn::GameObject* o = stack.back();
            stack.pop_back();
            if (o->name() == name) return o;
            for (dn::Handle h : o->children())
                if (dn::GameObject* c = dn::Ref<dn::GameObject>(h).Get()) stack.push_back(c);
        }
        return nullptr;
    }

    // Waits out the 0.7 s before a run may start.
    void UntilReady() {
        ASSERT_TRUE(RunUntil([&] { return Run().GameReadyToStart(); }, 1.f));
    }
    int Events(std::string_view name) const { return trace.Count("event", name); }
    int Sounds(std::string_view clip) const { return trace.Count("sound", clip); }

    // One frame as the app runs it: the World's frame, then what waits for the frame to be done.
    void Frame() {
        world->Frame(kFrame);
        SaveManager::MakeDueSave();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Seconds(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }

    // A block's pieces, kept as rows or objects.
    static int PieceTotal(const dn::GameObject* block) {
        return block->GetComponent<BlockResistance>()->PieceCount();
    }
    // The piece at `index` of a block's template, as an object: one the block keeps as a row is built first.
    dn::GameObject* PieceObject(dn::GameObject* block, int index) {
        auto* rows = block->GetComponent<dn::ChildRows>();
        if (!rows) return block->GetChild(index);
        if (rows->IsKept(index)) return rows->Restore(index);
        std::string error;
        const nlohmann::json* json = world->loader().LoadTemplateJson(block->templateName(), error);
        return json ? block->Find((*json)["children"][size_t(index)]["name"].get<std::string>()) : nullptr;
    }
    // Frames until done() holds, at most `limit` seconds; true when it held.
    template <class F>
    bool RunUntil(F done, float limit) {
        for (float t = 0.f; t < limit; t += kFrame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // A finger touching the mine's touch area: down for one frame, then up.
    void Touch(int finger = 1) {
        auto at = ui->ElementCenter("TouchArea");
        ASSERT_TRUE(at) << "the scene has no touch area";
        ui->PointerDown(finger, *at);
        Frames(1);
        ui->PointerUp(finger, *at);
    }

    GameManager& Run() const {
        GameManager* run = GameManager::Instance();
        EXPECT_NE(run, nullptr);
        return *run;
    }
    RunStatePeer Edit() const { return RunStatePeer(Run()); }
    GameData& Data() const { return GameData::Shared(); }

    dn::test::TempDir folder_{"dn_mine"};
    const std::filesystem::path dir{folder_.path()};
    std::filesystem::path content, data;
    dn::PhysicsSystem physics;
    dn::TweenSystem tweens;
    dn::CameraRig rig;
    std::unique_ptr<dn::World> world;
    std::unique_ptr<dn::UISystem> ui;
    std::vector<std::string> logs;
    TraceLog trace;
    dn::LogSink previousSink;
};

}  // namespace mine_test
