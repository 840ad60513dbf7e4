/*
 * Checks the way from launch to the first city: the boot scene loads the saved record, picks a
 * city scene from UpdateLevelCount and opens it. The choice is tested alone first, then BootTest
 * runs the real Boot.json in a world over temporary folders and looks at the active scene, the
 * shared record and the save file. The component registry, the shared record and the kit hook
 * belong to the process, so the fixture prepares them before the world exists.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameDataJson.h"
#include "game/core/LoadScene.h"
#include "game/core/SaveManager.h"
#include "platform/ContentLoader.h"
#include "platform/tween/TweenComponents.h"
#include "platform/tween/TweenSystem.h"
#include "services/KitHooks.h"
#include "tests/support/ProcessState.h"

using namespace deepnib;
using namespace kit;

namespace {

using coretest::TempDir;
using coretest::WriteText;

TEST(LoadSceneChoice, OpensTheCityOfTheStage) {
    struct Case {
        int stage;
        const char* scene;
    };
    // Stages 1 and 2 have their own scenes; the other values tried, 0 and -1 included, open the
    // third city.
    for (Case c : {Case{1, "LevelUpdate1"}, Case{2, "LevelUpdate2"}, Case{3, "LevelUpdate3"},
                   Case{0, "LevelUpdate3"}, Case{4, "LevelUpdate3"}, Case{-1, "LevelUpdate3"}})
        EXPECT_STREQ(LoadScene::SceneFor(c.stage), c.scene) << "stage " << c.stage;
}

// The boot scene on a content folder of its own, whose city scenes are empty stand-ins.
class BootTest : public ::testing::Test {
  protected:
    BootTest() {
        RegisterCoreComponents(dn::ComponentRegistry::Instance());
        dn::RegisterTweenComponents(dn::ComponentRegistry::Instance());
        // Leftovers of earlier tests are cleared before the shared record and the hook are set
        // below, so the clearing cannot undo them.
        dn::test::ResetProcessState();
        std::filesystem::create_directories(content_ / "scenes");
        std::filesystem::create_directories(content_ / "config");
        const std::string real = DEEPNIB_CONTENT_DIR;
        for (const char* file : {"scenes/Boot.json", "scenes/BuildSettings.json", "config/GameData.json"})
            std::filesystem::copy_file(real + "/" + file, content_ / file);
        for (const char* city : {"LevelUpdate1", "LevelUpdate2", "LevelUpdate3"})
            WriteText(content_ / (std::string("scenes/") + city + ".json"),
                      std::string(R"({"objects": [{"name": ")") + city + R"("}]})");
        GameData::StartShared(content_.path());
        // The hook captures this fixture, so the destructor has to remove it, or a later call
        // would write into a destroyed object.
        KitHooks::setInterstitialInterval = [this](float seconds) { interval_ = seconds; };
    }
    ~BootTest() override {
        KitHooks::setInterstitialInterval = nullptr;
        // The world goes before the shared record is reset, so whatever its components do while
        // being destroyed still finds the record filled.
        world_.reset();
        GameData::ResetShared();
    }
    // Opens the boot scene and runs one frame, when the city scene it asked for opens.
    std::string Boot() {
        // When a test boots again, the new world is built before the assignment destroys the old
        // one, so both exist for a moment.
        world_ = std::make_unique<dn::World>(dn::WorldOptions{content_.path(), data_.path(), 1, false});
        world_->AddSystem(&tweens_);
        EXPECT_TRUE(world_->LoadSceneNow("Boot")) << world_->lastError();
        world_->Frame(1.f / 60);
        return world_->activeSceneName();
    }

    TempDir content_, data_;
    dn::TweenSystem tweens_;  // declared before the world, so it outlives it
    std::unique_ptr<dn::World> world_;
    // Stays at -1 until the hook is called.
    float interval_ = -1.f;
};

TEST_F(BootTest, AFirstLaunchWritesTheAuthoredRecordAndOpensTheFirstCity) {
    EXPECT_EQ(Boot(), "LevelUpdate1");
    EXPECT_EQ(interval_, 50.f);
    std::string authored;
    GameDataJson::Write(GameData::Shared(), authored);
    EXPECT_EQ(coretest::ReadText(data_ / "GameData.txt"), authored);
}

TEST_F(BootTest, TheSavedStageChoosesTheCity) {
    // There is no city 7. SceneFor sends it to LevelUpdate3, the same scene as for stage 3.
    for (int stage : {2, 3, 7}) {
        GameData saved = GameData::Shared();
        saved.UpdateLevelCount = stage;
        saved.SetTotalMoney(900.f);
        ASSERT_TRUE(SaveManager::SaveData(saved, data_.path()));
        EXPECT_EQ(Boot(), LoadScene::SceneFor(stage));
        EXPECT_EQ(GameData::Shared().TotalMoney(), 900.f) << "the record was loaded before the city opened";
    }
}

TEST_F(BootTest, WithoutTheKitTheBootGoesOnWithAWarning) {
    KitHooks::setInterstitialInterval = nullptr;
    coretest::LogCapture log;
    EXPECT_EQ(Boot(), "LevelUpdate1");
    bool warned = false;
    // Only the topic of the message is matched, so its wording may change around those two words.
    for (const auto& line : log.lines) warned |= line.text.find("interstitial interval") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(BootContent, TheGamesBootSceneLoads) {
    RegisterCoreComponents(dn::ComponentRegistry::Instance());
    dn::RegisterTweenComponents(dn::ComponentRegistry::Instance());
    TempDir data;
    dn::World world({DEEPNIB_CONTENT_DIR, data.path(), 1, false});
    std::string error;
    EXPECT_TRUE(world.loader().CheckScene("Boot", error)) << error;
    // The position in the build list counts, not just the presence: Boot comes first and the first
    // city directly after it.
    EXPECT_EQ(world.BuildIndexOf("Boot"), 0);
    EXPECT_EQ(world.BuildIndexOf("LevelUpdate1"), 1);
}

}  // namespace
