// Every authored scene and template loads: a designer's typo in content/ fails here, with the loader's
// message naming the file, the object and the field, rather than on a player's screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/AllComponents.h"
#include "game/core/GameData.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/camera/CameraRig.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TempDir.h"

using namespace deepnib;

namespace {

class AuthoredContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        deepnib::RegisterAllComponents();
        ASSERT_TRUE(GameData::StartShared(DEEPNIB_CONTENT_DIR));
        world = std::make_unique<dn::World>(dn::WorldOptions{DEEPNIB_CONTENT_DIR, dir.path(), 5, false});
        ui = std::make_unique<dn::UISystem>(*world);
        for (dn::WorldSystem* s : std::initializer_list<dn::WorldSystem*>{&physics, ui.get(), &tweens, &rig})
            world->AddSystem(s);
        previous = dn::SetLogSink([this](dn::LogLevel level, const std::string& line) {
            if (level == dn::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        world.reset();
        dn::SetLogSink(std::move(previous));
        GameData::ResetShared();
    }

    // Declared before the World, which calls them while it tears its objects down.
    dn::PhysicsSystem physics;
    dn::TweenSystem tweens;
    dn::CameraRig rig;
    std::unique_ptr<dn::UISystem> ui;
    dn::test::TempDir dir{"dn_content"};
    std::unique_ptr<dn::World> world;
    std::vector<std::string> errors;
    dn::LogSink previous;
};

TEST_F(AuthoredContentTest, EveryBuildSceneLoadsAndRunsASecond) {
    ASSERT_FALSE(world->buildScenes().empty());
    for (const std::string& scene : world->buildScenes()) {
        ASSERT_TRUE(world->LoadSceneNow(scene)) << world->lastError();
        for (int i = 0; i < 60; ++i) world->Frame(1.f / 60.f);
        // The boot scene moves on to a city by itself; the city scenes stay.
        if (scene != world->buildScenes().front()) {
            EXPECT_EQ(world->activeSceneName(), scene);
        }
        EXPECT_TRUE(world->fatalError().empty()) << world->fatalError();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AuthoredContentTest, EveryTemplateInstantiates) {
    // Templates may refer to their neighbours in a city scene ("/Mine/..."), so make them inside one.
    ASSERT_TRUE(world->LoadSceneNow("LevelUpdate1")) << world->lastError();
    size_t count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(DEEPNIB_CONTENT_DIR) + "/templates")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        // The parts a city scene is made of are checked by loading the scenes.
        if (name.starts_with("GameRoot") || name.starts_with("Mine") || name.starts_with("City") ||
            name == "Cameras" || name == "HUD")
            continue;
        errors.clear();
        dn::GameObject* made = world->Instantiate(name, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        EXPECT_NE(made, nullptr) << name << ": " << (errors.empty() ? std::string() : errors.front());
        if (made) world->Destroy(made);
        world->Frame(1.f / 60.f);
        ++count;
    }
    EXPECT_GT(count, 0u);
}

}  // namespace
