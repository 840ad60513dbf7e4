// The run: the run controller's start-up and shared state, the touch input, the heat, and the digger's
// motion, contacts and crash, in small mine scenes.
#include <array>
#include <cmath>
#include <functional>

#include "game/core/EventManager.h"
#include "game/mine/BlockResistance.h"
#include "game/mine/CameraManager.h"
#include "game/mine/InputController.h"
#include "game/mine/MainCube.h"
#include "game/mine/Pieces.h"
#include "game/mine/PlayerController.h"
#include "game/mine/StaminaBar.h"
#include "platform/KeyValueStore.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/ui/Image.h"
#include "tests/mine/MineTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace mine_test {
namespace {

// Each test opens a small scene, puts the run into a state through Edit() or Data(), then
// broadcasts an event, presses or calls the digger directly, and lets time pass with Frames,
// Seconds or RunUntil before it reads the result. A record that start-up should read has to be
// saved before the scene is opened. Tests that need a touch to start a run wait for UntilReady
// first, because early touches are ignored. OpenMini sets the three pointers anew, so loops that
// reopen the scene work on the newest objects.
class RunTest : public MineTestWorld {
  protected:
    // The default for extra is a null JSON value, over which the loop runs zero times. Tests that
    // need to change the object list itself build it by hand and call OpenObjects instead; the
    // pointers below are then theirs to fetch.
    void OpenMini(const std::string& scene = "MiniMine", int pens = 1, nlohmann::json extra = {}) {
        nlohmann::json objects = MiniMine(pens);
        for (auto& o : extra) objects.push_back(o);
        // An input on an object of its own: the tests press it directly rather than through a canvas.
        objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputController"}}}}});
        OpenObjects(scene, objects);
        input = world->FindObjectByName("Input")->GetComponent<InputController>();
        digger = world->FindObjectByName("Digger");
        player = digger->GetComponent<PlayerController>();
    }
    // Sends one pointer-down per finger, with ids from 0, and no pointer-up. No frame runs between
    // them, so neither decay nor clamping comes in between.
    void Press(int fingers = 1) {
        for (int i = 0; i < fingers; ++i) input->OnPointerDown(dn::PointerEventData{i});
    }
    // Looked up on every call rather than kept, since several tests open a new scene in a loop and
    // the instance changes with it.
    StaminaBar& Bar() const { return *StaminaBar::Instance(); }
    dn::Image& Red() const { return *Bar().StaminaBarRed.Get(); }
    CameraManager& Cameras() const { return *CameraManager::Instance(); }

    InputController* input = nullptr;
    dn::GameObject* digger = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(RunTest, StartUpTakesTheStageFromTheSceneName) {
    struct Case {
        const char* scene;
        int storedStage;
        int stage;
    };
    // The stored stage differs from the stage in the name in the three LevelUpdate cases, so a
    // pass can't come from the record. "Sandbox" names no stage and keeps the stored 2.
    const Case cases[] = {
        {"LevelUpdate2", 1, 2}, {"LevelUpdate3", 1, 3}, {"LevelUpdate1", 3, 1}, {"Sandbox", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Data().UpdateLevelCount = c.storedStage;
        SaveManager::SaveData(Data());
        OpenMini(c.scene);
        EXPECT_EQ(Data().UpdateLevelCount, c.stage);
        EXPECT_EQ(Run().LevelIncomeMultiplier, float(c.stage));
        EXPECT_EQ(world->time().targetFrameRate, 60);
    }
}

TEST_F(RunTest, StartUpRemovesTheBlocksTheRecordListsAsDugOut) {
    // "Nowhere" matches no block: a stale name in the record has to be passed over without
    // disturbing the others.
    Data().DestroyedBlocks = {"Block1", "Block3", "Nowhere"};
    SaveManager::SaveData(Data());
    nlohmann::json blocks = nlohmann::json::array();
    nlohmann::json refs = nlohmann::json::array();
    for (int i = 0; i < 4; ++i) {
        blocks.push_back({{"name", "Block" + std::to_string(i)}});
        refs.push_back("Blocks/Block" + std::to_string(i));
    }
    nlohmann::json objects = MiniMine();
    // Relies on MiniMine putting the component that owns allBlocks first on its first object.
    objects[0]["components"][0]["allBlocks"] = refs;
    objects.push_back({{"name", "Blocks"}, {"children", blocks}});
    OpenObjects("MiniMine", objects);
    Frames(1);
    dn::GameObject* root = world->FindObjectByName("Blocks");
    // Four blocks less the two listed ones; the survivors keep their order, so they are now
    // children 0 and 1.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->GetChild(0)->name(), "Block0");
    EXPECT_EQ(root->GetChild(1)->name(), "Block2");
}

TEST_F(RunTest, ShowsExactlyThePenOfThePenIndexAndClampsItToThePens) {
    Data().SetPenIndex(2);
    SaveManager::SaveData(Data());
    OpenMini("MiniMine", 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Run().allPens[size_t(i)]->activeSelf(), i == 2) << i;
    EXPECT_EQ(Run().CurrentPen.Get(), Run().allPens[2].Get());
    EXPECT_EQ(Events("OnPenPropertiesUpdate"), 1);

    // Two power-ups from pen 2 of 4: the first goes to index 3, the second is held there. The held
    // one still sends its two updates, which gives 1 + 2 + 2 = 5.
    EventManager::Broadcast(GameEvent::OnPowerUp);
    EventManager::Broadcast(GameEvent::OnPowerUp);
    EXPECT_EQ(Data().PenIndex(), 3) << "the last pen stays";
    EXPECT_EQ(Run().CurrentPen.Get(), Run().allPens[3].Get());
    EXPECT_EQ(Events("OnPenPropertiesUpdate"), 5) << "two per power-up";
}

TEST_F(RunTest, ASavedPenIndexBelowZeroShowsTheFirstPen) {
    Data().SetPenIndex(-3);
    SaveManager::SaveData(Data());
    OpenMini("MiniMine", 3);
    // The clamped index is written back to the record, not just used for showing the pen.
    EXPECT_EQ(Data().PenIndex(), 0);
    EXPECT_TRUE(Run().allPens[0]->activeSelf());
}

TEST_F(RunTest, SpeedIsClampedOnlyWhileARunGoes) {
    OpenMini();
    struct Case {
        bool started;
        float speed;
        float after;
    };
    // The range is 3 to 17. The third case leaves 20 alone because no run is going, and 9 shows
    // that a value inside the range isn't touched.
    const Case cases[] = {{true, 20.f, 17.f}, {true, 1.f, 3.f}, {false, 20.f, 20.f}, {true, 9.f, 9.f}};
    for (const Case& c : cases) {
        Edit().GameStarted = c.started;
        Edit().speed = c.speed;
        world->Frame(0.001f);  // shorter than the decay's period
        EXPECT_EQ(Run().speed(), c.after) << c.started << " " << c.speed;
    }
}

TEST_F(RunTest, SpeedDecaysByPointFourEveryTwentiethOfASecondDuringARun) {
    OpenMini();
    Edit().GameStarted = true;
    Edit().speed = 17.f;
    Seconds(0.5f);
    // Half a second holds ten periods of 0.05 s, so 17 falls by 10 x 0.4 to 13. Starting at the
    // upper limit and ending well above the lower one keeps the clamp out of the result.
    EXPECT_NEAR(Run().speed(), 17.f - 10 * 0.4f, 1e-4f);
    Edit().GameStarted = false;
    Seconds(0.5f);
    EXPECT_NEAR(Run().speed(), 13.f, 1e-4f);
}

TEST_F(RunTest, TapCooldownKeepsTheDiggerHeatingForAQuarterSecond) {
    OpenMini();
    Edit().DragCooldown = 0.1f;
    world->Frame(0.05f);
    // The cooldown falls by 4 per second: 0.1 - 0.05 x 4 = -0.1. It isn't held at 0, so readers
    // have to compare it with zero by sign, not by equality.
    EXPECT_NEAR(Run().DragCooldown(), -0.1f, 1e-6f);
    EXPECT_FALSE(Run().isDragging());

    // A tap sets the cooldown to 1, and at 4 per second that lasts 0.25 s.
    Edit().DragCooldown = 1.f;
    int dragging = 0;
    for (int i = 0; i < 30; ++i) {
        world->Frame(kFrame);
        dragging += Run().isDragging();
    }
    EXPECT_EQ(dragging, 15) << "a quarter of a second at 60 frames per second";
}

TEST_F(RunTest, CityButtonKeyIsSetOnceMaterialZeroExceeds120) {
    OpenMini();
    Data().MinesAmount[0] = 120;
    // The amount is written straight into the record with no event, so time has to pass for the
    // controller to notice it.
    Seconds(0.2f);
    EXPECT_EQ(world->prefs().GetInt("CityButtonActive", 0), 0);
    Data().MinesAmount[0] = 121;
    Seconds(0.2f);
    EXPECT_EQ(world->prefs().GetInt("CityButtonActive", 0), 1);
    // Element 0 no longer exists here, so the check has to look at the size before it reads the
    // amount. The key, once set, isn't taken back.
    Data().MinesAmount.clear();
    Seconds(0.2f);
    EXPECT_EQ(world->prefs().GetInt("CityButtonActive", 0), 1) << "an empty list is no fault";
}

TEST_F(RunTest, TreasureMoneyIsAddedAndTheRecordIsSavedEveryHalfSecond) {
    OpenMini();
    Data().SetTotalMoney(10.f);
    EventManager::Broadcast(GameEvent::OnFoundTreasure, 250.f);
    EXPECT_EQ(Data().TotalMoney(), 260.f);
    // 260 - 500 would be -240; the total stops at 0.
    EventManager::Broadcast(GameEvent::OnFoundTreasure, -500.f);
    EXPECT_EQ(Data().TotalMoney(), 0.f);
    Data().SetTotalMoney(77.f);
    // Just over one saving period, so at least one save falls after the 77 was set.
    Seconds(0.55f);
    // Loaded into a record of its own, so the comparison is with what was stored and not with the
    // live data.
    GameData saved;
    SaveManager::LoadData(saved, data.string());
    EXPECT_EQ(saved.TotalMoney(), 77.f);
}

TEST_F(RunTest, TouchStartsARunOnlyWhenEverythingIsReady) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool starts;
    };
    // Each refusing case spoils a single condition of an otherwise ready scene. The bar's limit is
    // exclusive: 0.6 refuses, 0.59 still starts. The lambdas fetch the bar and the cameras when
    // they are called, so they act on the scene just opened.
    const Case cases[] = {
        {"ready", [] {}, true},
        {"within the first 0.7 s", [this] { Edit().GameReadyToStart = false; }, false},
        {"red bar at 0.6", [this] { Red().fillAmount = 0.6f; }, false},
        {"red bar at 0.59", [this] { Red().fillAmount = 0.59f; }, true},
        {"city view", [this] { Cameras().cMCamEnum = CMCam::CMCity; }, false},
        {"crash sequence", [this] { Edit().PlayerAvailable = false; }, false},
        {"already going", [this] { Edit().GameStarted = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMini();
        UntilReady();
        // Starts are counted as a difference, so those of earlier cases don't matter.
        const int before = Events("OnStart");
        // Runs after UntilReady and directly before the press: with no frame in between, no update
        // can put the spoilt value right again.
        c.setup();
        Press();
        EXPECT_EQ(Events("OnStart") - before, c.starts ? 1 : 0);
    }
}

TEST_F(RunTest, TheStartingTouchIsAlsoTheFirstTap) {
    OpenMini();
    UntilReady();
    dn::Haptics::StandIn().Reset();
    Press();
    EXPECT_TRUE(Run().GameStarted());
    // The first touch leaves the speed at 5.5 and each further finger adds 5, so two more give 5.5
    // + 2 x 5 = 15.5. No frame passes, so there is no decay to allow for.
    EXPECT_EQ(Run().speed(), 5.5f);
    EXPECT_EQ(Run().DragCooldown(), 1.f);
    EXPECT_EQ(dn::Haptics::StandIn().lastMs, 15);
    Press(2);
    EXPECT_EQ(Run().speed(), 15.5f) << "every finger counts";
    // A stored 1 means off. The reset that follows clears the pulses of the earlier presses, so
    // the count covers the last press alone.
    world->prefs().SetInt("Haptic", 1);
    dn::Haptics::StandIn().Reset();
    Press();
    EXPECT_EQ(dn::Haptics::StandIn().pulses, 0) << "haptics switched off";
}

TEST_F(RunTest, TapsCountOnlyInTheMineAndWithoutAHeatBarNoRunStarts) {
    nlohmann::json objects = MiniMine();
    // Depends on the heat bar being the last object of MiniMine, so it has to go before the input
    // is appended.
    objects.erase(objects.end() - 1);  // no heat bar
    objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputController"}}}}});
    OpenObjects("MiniMine", objects);
    input = world->FindObjectByName("Input")->GetComponent<InputController>();
    UntilReady();
    Press();
    EXPECT_FALSE(Run().GameStarted());
    // Starts the run by event, past the checks that a touch goes through.
    EventManager::Broadcast(GameEvent::OnStart);
    Press();
    EXPECT_EQ(Run().speed(), 5.5f) << "taps of a going run still count";
    CameraManager::Instance()->cMCamEnum = CMCam::CMCityTPS;
    Press();
    EXPECT_EQ(Run().speed(), 5.5f);
}

TEST_F(RunTest, HeatBuildsWhileTappingCoolsOtherwiseAndAFullBarCrashesOnce) {
    OpenMini();
    UntilReady();
    EXPECT_EQ(Bar().MaxStaminaAmount, 5.f);
    // At 10 per second 4 is gone after 0.4 s; the rest of the second would carry it below zero if
    // there were no floor.
    Run().SetCrashAmount(4.f);
    Seconds(1.f);
    EXPECT_EQ(Run().CrashAmount(), 0.f) << "cools by 10 per second, never below 0";

    Edit().isDragging = true;
    // Falling by 4 per second, 100 lasts 25 s, so the digger counts as tapping for the whole test.
    Edit().DragCooldown = 100.f;
    Seconds(1.f);
    // Heat builds by 2.5 per second, so a capacity of 5 fills in two seconds. One has passed here,
    // which leaves about one more for the wait below.
    EXPECT_NEAR(Run().CrashAmount(), 2.5f, 0.05f);
    EXPECT_NEAR(Red().fillAmount, 0.5f, 0.01f);
    // The bar's colour follows its fill: red equals the fill and green the remainder, so half a
    // bar shows 0.5 of each.
    EXPECT_NEAR(Red().color.r, Red().fillAmount, 1e-6f);
    EXPECT_NEAR(Red().color.g, 1.f - Red().fillAmount, 1e-6f);
    ASSERT_TRUE(RunUntil([&] { return Events("OnCrash") > 0; }, 1.1f));
    EXPECT_EQ(Events("OnCrash"), 1);
    EXPECT_EQ(Run().CrashAmount(), 0.f);
    // The heat is already 0 on the crash itself, but the bar needs a frame to follow.
    Frames(1);
    EXPECT_LT(Red().fillAmount, 0.01f);
}

TEST_F(RunTest, CapacityIsFivePerStaminaLevelAtStartAndFourPerUpgradeAfter) {
    struct Case {
        int level;
        int upgrades;
        float capacity;
    };
    // The starting capacity is 5 x (level + 1), and each later upgrade adds 4: level 3 with two
    // upgrades is 20 + 8 = 28. A negative level counts as 0. Saving and reopening would therefore
    // give another capacity than upgrading in place: level 2 plus one upgrade is 19, a fresh start
    // at level 3 is 20.
    const Case cases[] = {{0, 0, 5.f}, {2, 0, 15.f}, {2, 1, 19.f}, {3, 2, 28.f}, {-2, 0, 5.f}};
    for (const Case& c : cases) {
        Data().StaminaIndex = c.level;
        SaveManager::SaveData(Data());
        OpenMini();
        for (int i = 0; i < c.upgrades; ++i) EventManager::Broadcast(GameEvent::OnStaminaUp);
        EXPECT_EQ(Bar().MaxStaminaAmount, c.capacity) << c.level << " + " << c.upgrades;
    }
}

TEST_F(RunTest, SmokeBelowHalfABarFlamesFromHalf) {
    Data().StaminaIndex = 2;  // capacity 15
    SaveManager::SaveData(Data());
    OpenMini("MiniMine", 12);
    Data().SetPenIndex(7);  // group 7 / (12 / 4) = 2
    // The index was changed in the live record, so the current pen has to be chosen again before
    // its emitters are read.
    Run().CurrentPenUpdate();
    dn::GameObject* pen = Run().CurrentPen.Get();
    auto lifetime = [&](int child) {
        return pen->GetChild(child)->GetComponent<dn::ParticleEmitter>()->startLifetime;
    };
    struct Case {
        float heat;
        float flame, smoke;
    };
    // Heat 3 of 15 fills 0.2 of the bar: smoke 3 x 0.2 x 2 = 1.2 and no flame. Heat 7.5 is exactly
    // half and already belongs to the flame: 30 x 0.5 / 1.5 = 10 and no smoke. An empty bar gives
    // neither.
    const Case cases[] = {{3.f, 0.f, 3.f * 0.2f * 2.f}, {7.5f, 30.f * 0.5f / 1.5f, 0.f}, {0.f, 0.f, 0.f}};
    for (const Case& c : cases) {
        Run().SetCrashAmount(c.heat);
        Edit().GameReadyToStart = false;  // hold the heat still
        Seconds(0.15f);
        EXPECT_NEAR(lifetime(0), c.flame, 1e-4f) << c.heat;
        EXPECT_NEAR(lifetime(1), c.smoke, 1e-4f) << c.heat;
        // Both emitters stay active even at a lifetime of 0; the effect is switched by lifetime,
        // not by activation.
        EXPECT_TRUE(pen->GetChild(0)->activeSelf() && pen->GetChild(1)->activeSelf());
    }
}

TEST_F(RunTest, PenGroupsSplitThePensIntoFourGroups) {
    struct Case {
        int penIndex, pens, group;
    };
    // The group is the index divided by a quarter of the pen count, both in whole numbers. With 3
    // pens that quarter is 0, which must not be divided by, and the group is 0. The result isn't
    // held to 3: with 5 pens the quarter is 1, so index 4 gives 4.
    const Case cases[] = {{7, 12, 2}, {11, 12, 3}, {2, 3, 0},   {0, 3, 0}, {4, 20, 0},
                          {5, 20, 1}, {19, 20, 3}, {15, 16, 3}, {4, 5, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::PenGroupOf(c.penIndex, c.pens), c.group) << c.penIndex << " of " << c.pens;
}

TEST_F(RunTest, SpeedLadderGivesFifteenInOpenGroundThenFallsInBands) {
    OpenMini();
    struct Case {
        int n;
        std::array<int, 7> thresholds;
        float resistance;
        float factor;
    };
    const std::array<int, 7> ladder = {12, 16, 20, 24, 28, 32, 36};
    // Fewer than 8 pieces give 15 whatever the resistance. From 8 on, the band's factor is
    // multiplied by it: 8 pieces at resistance 2 give 1.8 x 2 = 3.6, and 500 give 0.6 x 2 = 1.2. A
    // count equal to a threshold belongs to the slower band. The last row shows that the bands
    // come from the fields: 10 is past a first threshold of 5, so it gets 1.6.
    const Case cases[] = {
        {0, ladder, 1.f, 15.f},  {7, ladder, 2.f, 15.f},   {8, ladder, 2.f, 3.6f},
        {12, ladder, 1.f, 1.6f}, {16, ladder, 1.f, 1.4f},  {20, ladder, 1.f, 1.2f},
        {24, ladder, 1.f, 1.f},  {28, ladder, 1.f, 0.8f},  {35, ladder, 1.f, 0.7f},
        {36, ladder, 1.f, 0.6f}, {500, ladder, 2.f, 1.2f}, {10, {5, 20, 30, 40, 50, 60, 70}, 1.f, 1.6f},
    };
    for (const Case& c : cases) {
        player->speed1 = c.thresholds[0];
        player->speed2 = c.thresholds[1];
        player->speed3 = c.thresholds[2];
        player->speed4 = c.thresholds[3];
        player->speed5 = c.thresholds[4];
        player->speed6 = c.thresholds[5];
        player->speed7 = c.thresholds[6];
        player->resistanceMultiplier = c.resistance;
        // Empty references are enough, since the factor depends on how many there are. No frame
        // may run before the call, as the upkeep would drop them.
        player->CollisionPieces.assign(size_t(c.n), dn::ObjectRef());
        EXPECT_NEAR(player->SpeedMultiplier(), c.factor, 1e-5f) << "n = " << c.n;
    }
}

TEST_F(RunTest, TheDiggerMovesDownAndSpinsOnlyDuringARunInTheMine) {
    OpenMini();
    UntilReady();
    Edit().GameStarted = true;
    Edit().speed = 10.f;
    const glm::vec3 start = digger->transform().position();
    // A step of 10 ms gives 10 x 15 x 0.01 = 1.5, hence 0.075 down and 120 degrees of turn.
    world->Frame(0.01f);
    // Open ground: 10 x 15 x 0.01 x 0.05 down, and x 80 degrees about its own vertical axis.
    EXPECT_NEAR(start.y - digger->transform().position().y, 10.f * 15.f * 0.01f * 0.05f, 1e-5f);
    // Measured from no rotation at all, so the digger has to start unturned. At 120 degrees the
    // angle is below 180 and can't be mistaken for its opposite.
    const float turned = glm::degrees(glm::angle(digger->transform().rotation()));
    EXPECT_NEAR(turned, 10.f * 15.f * 0.01f * 80.f, 1e-3f);

    Cameras().cMCamEnum = CMCam::CMCity;
    const float y = digger->transform().position().y;
    Frames(10);
    EXPECT_EQ(digger->transform().position().y, y) << "no motion outside the mine view";
    // Back in the mine view with the run still going, so the player's availability is the one
    // thing left that can hold the digger.
    Cameras().cMCamEnum = CMCam::CMMining;
    Edit().PlayerAvailable = false;
    Frames(10);
    EXPECT_EQ(digger->transform().position().y, y);
}

TEST_F(RunTest, UpkeepDropsGonePiecesAndReadsAZeroResistanceAsOne) {
    OpenMini();
    dn::GameObject* a = world->CreateObject("A");
    dn::GameObject* b = world->CreateObject("B");
    player->CollisionWithPieces(a);
    player->CollisionWithPieces(b);
    player->CollisionWithPieces(a);
    EXPECT_EQ(player->CollisionPieces.size(), 2u) << "no duplicates";
    world->Destroy(a);
    // Resistance multiplies the speed factor in every band, so a 0 left standing would stop the
    // digger as soon as it touched 8 pieces.
    player->resistanceMultiplier = 0.f;
    Frames(2);
    EXPECT_EQ(player->CollisionPieces.size(), 1u);
    EXPECT_EQ(player->resistanceMultiplier, 1.f);
}

TEST_F(RunTest, CrashVanishesWaitsFliesHomeAndIsReadyThreeSecondsLater) {
    OpenMini();
    UntilReady();
    Edit().GameStarted = true;
    // previousPosition is the home that the digger flies back to, so it is read before the digger
    // is moved away.
    const glm::vec3 start = player->previousPosition;
    digger->transform().SetPosition(start + glm::vec3(0, -40, 0));
    dn::Haptics::StandIn().Reset();
    EventManager::Broadcast(GameEvent::OnCrash);
    EXPECT_FALSE(Run().GameStarted());
    EXPECT_FALSE(Run().PlayerAvailable());
    EXPECT_EQ(dn::Haptics::StandIn().lastMs, 200);
    EXPECT_NE(world->FindObjectByName("ExplodePen"), nullptr);

    // The pen has shrunk to nothing by now; the 1.8 s after this bring the total to 1.95 s, just
    // short of the flight home.
    Seconds(0.15f);
    EXPECT_EQ(digger->transform().localScale(), glm::vec3(0.f));
    Seconds(1.8f);
    EXPECT_NEAR(digger->transform().position().y, -40.f, 1e-3f) << "stays where it crashed for 2 s";
    ASSERT_TRUE(RunUntil([&] { return Run().PlayerAvailable(); }, 1.5f));
    // UntilReady ends about 0.7 s into the scene and the crash follows at once, so 3.7 s on the
    // clock is three seconds after it.
    EXPECT_NEAR(world->time().time, 0.7f + 3.f, 0.1f);
    EXPECT_NEAR(glm::distance(digger->transform().position(), start), 0.f, 1e-4f);
    Seconds(0.55f);
    // The pen is back home before it has grown: the scale gets another half second after the
    // player becomes available.
    EXPECT_NEAR(digger->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_EQ(world->FindObjectByName("ExplodePen"), nullptr) << "the explosion lives 3 s";
}

// A hard block hit with the heat bar nearly full crashes twice within a few frames; the pen must still come
// back at its own size, and so after every later crash.
TEST_F(RunTest, ACrashDuringACrashStillGrowsThePenBackToItsSize) {
    OpenMini();
    UntilReady();
    // Read once, before the first crash, and used for every round, so a loss that adds up from
    // crash to crash would show as well.
    const glm::vec3 size = digger->transform().localScale();
    // About one, three and five frames at 60 per second, all while the pen is still shrinking. A
    // size to return to that was read at the second crash would be too small.
    for (float gap : {0.017f, 0.05f, 0.083f}) {
        Edit().GameStarted = true;
        EventManager::Broadcast(GameEvent::OnCrash);
        Seconds(gap);
        ASSERT_LT(digger->transform().localScale().x, size.x) << "shrinking when the second crash comes";
        EventManager::Broadcast(GameEvent::OnCrash);
        // Longer than the whole sequence, which takes about three and a half seconds, so each
        // round starts from a finished one.
        Seconds(4.f);
        EXPECT_NEAR(digger->transform().localScale().x, size.x, 1e-4f) << gap;
        EXPECT_NEAR(digger->transform().localScale().y, size.y, 1e-4f) << gap;
    }
    // A single crash on top shows that the double ones left no wrong size behind.
    Edit().GameStarted = true;
    EventManager::Broadcast(GameEvent::OnCrash);
    Seconds(4.f);
    EXPECT_NEAR(digger->transform().localScale().x, size.x, 1e-4f) << "a lone crash after the double ones";
}

TEST_F(RunTest, PowerUpAndCityViewGlideHomeAndStayAvailable) {
    struct Case {
        GameEvent event;
        float below;
        float seconds;
    };
    // Both glides take 2 s whatever the distance, at an even pace: from 30 below, the digger is 15
    // below after one second.
    const Case cases[] = {{GameEvent::OnPowerUp, 30.f, 2.f}, {GameEvent::OnCityView, 10.f, 2.f}};
    for (const Case& c : cases) {
        OpenMini("MiniMine", 2);
        const glm::vec3 start = player->previousPosition;
        digger->transform().SetPosition(start - glm::vec3(0, c.below, 0));
        EventManager::Broadcast(c.event);
        Seconds(c.seconds / 2.f);
        EXPECT_NEAR(digger->transform().position().y, start.y - c.below / 2.f, 0.3f);
        Seconds(c.seconds / 2.f + 0.05f);
        EXPECT_NEAR(digger->transform().position().y, start.y, 1e-4f);
        EXPECT_TRUE(Run().PlayerAvailable());
    }
}

TEST_F(RunTest, ContactsWithPiecesBreakOnceAndCountEveryEntry) {
    OpenMini();
    UntilReady();
    // A column of pieces below the pen, already diggable.
    dn::GameObject* pattern =
        world->Instantiate("PatternTopsoilSolid", glm::vec3(0, -3, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(pattern, nullptr);
    // Fresh pieces become diggable only after a short delay; the tag check below makes sure that
    // it has passed.
    Seconds(0.3f);
    std::vector<Pieces*> pieces;
    ASSERT_EQ(PieceTotal(pattern), 64);
    for (int i = 0; i < 64; ++i) pieces.push_back(PieceObject(pattern, i)->GetComponent<Pieces>());
    for (Pieces* p : pieces) ASSERT_TRUE(p->gameObject().CompareTag("Piece"));

    Data().SetTotalMoney(0.f);
    std::vector<int> ratios;
    const int loots = Events("OnMineLootBar");
    for (int i = 0; i < 6; ++i) {
        // Noted before the contact, so the list shows the value that each contact finds. The
        // counter runs from 0 to 4 and wraps, and the loot event goes out when it stands at 0.
        ratios.push_back(player->DigCountRatio);
        player->OnTriggerEnter(pieces[size_t(i)]->gameObject());
    }
    EXPECT_EQ(ratios, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(Events("OnMineLootBar") - loots, 2) << "the first and the sixth contact";
    EXPECT_EQ(Events("OnDig"), 6);
    EXPECT_EQ(Data().TotalMoney(), 6.f * Data().IncomeList[0]);

    // A piece touched again pays nothing more but moves the counter on.
    player->OnTriggerEnter(pieces[1]->gameObject());
    // Six contacts left the counter at 1, and the repeated one moves it to 2.
    EXPECT_EQ(player->DigCountRatio, 2);
    EXPECT_EQ(Events("OnDig"), 6);
    EXPECT_EQ(player->CollisionPieces.size(), 6u);
    // The resistance is that of the piece touched last, even if that piece was already broken.
    EXPECT_EQ(player->resistanceMultiplier, pieces[1]->blockResistance);
}

TEST_F(RunTest, APlaceholderBecomesItsPatternTurnedAboutTheVerticalOnly) {
    nlohmann::json objects = MiniMine();
    objects.push_back({{"name", "Cubes"},
                       {"children",
                        {{{"name", "Cube7"},
                          {"tag", "MainCube"},
                          {"position", {0, -5, 0}},
                          {"components", {{{"type", "MainCube"}, {"CubeIndex", 1}}}}},
                         {{"name", "CubeBad"},
                          {"tag", "MainCube"},
                          {"components", {{{"type", "MainCube"}, {"CubeIndex", 9}}}}}}}});
    OpenObjects("MiniMine", objects);
    // This scene is opened without OpenMini, so the fixture's player has to be set here.
    player = world->FindObjectByName("Digger")->GetComponent<PlayerController>();
    dn::GameObject* cube = world->FindObjectByName("Cube7");
    player->OnTriggerEnter(*cube);
    ASSERT_EQ(Run().addedPieces.size(), 1u);
    dn::GameObject* pattern = Run().addedPieces[0].Get();
    EXPECT_EQ(pattern->GetComponent<BlockResistance>()->MainCubeName, "Cube7");
    EXPECT_EQ(pattern->GetComponent<BlockResistance>()->CubeIndex, 2) << "PiecesBox[1] is clay";
    EXPECT_EQ(pattern->transform().position(), glm::vec3(0, -5, 0));
    // If the pattern's up axis still points straight up, the turn was about the vertical alone.
    const glm::vec3 up = pattern->transform().rotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.f, 1e-5f);
    const glm::vec3 forward = pattern->transform().rotation() * glm::vec3(0, 0, 1);
    // After a quarter turn one of the two parts is 1 and the other 0. Any angle in between gives
    // more, for example 1.41 at 45 degrees.
    EXPECT_NEAR(std::fabs(forward.x) + std::fabs(forward.z), 1.f, 1e-5f) << "a quarter turn";
    EXPECT_EQ(Run().passiveBlocks.size(), 1u);
    Frames(1);
    EXPECT_EQ(world->FindObjectByName("Cube7"), nullptr);

    // An index outside PiecesBox is refused with a message, and the cube stays.
    player->OnTriggerEnter(*world->FindObjectByName("CubeBad"));
    Frames(1);
    EXPECT_NE(world->FindObjectByName("CubeBad"), nullptr);
    EXPECT_EQ(Run().addedPieces.size(), 1u);
}

TEST_F(RunTest, AGeodeOpensAsThePenComesNearAndItsPiecesDigLikeAnyOthers) {
    OpenMini();
    UntilReady();
    dn::GameObject* geode = world->Instantiate("GeodeDiamond", glm::vec3(0, -6, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(geode, nullptr);
    dn::GameObject* shell = geode->GetChild(0);
    dn::GameObject* block = geode->GetChild(1);
    // Counted with the geode already in the scene, so equal numbers later mean that the hidden
    // pieces added no colliders.
    const std::size_t colliders = physics.physics().ColliderCount();
    Frames(2);
    EXPECT_TRUE(shell->activeInHierarchy());
    EXPECT_FALSE(block->activeInHierarchy()) << "the pieces wait inside the shell";
    EXPECT_EQ(physics.physics().ColliderCount(), colliders) << "and take no part in physics until then";

    // Tap the pen down, four taps a second, until the shell gives way.
    int frame = 0;
    const auto tapping = [&] {
        // Every fifteenth call presses, the first one included, and that press also starts the
        // run. Four taps add 20 to the speed each second against a decay of 8, so the digger keeps
        // going. The counter is shared by both waits below, so the rhythm carries on.
        if (frame++ % 15 == 0) Press();
    };
    const bool opened = RunUntil(
        [&] {
            tapping();
            return !shell->activeInHierarchy();
        },
        8.f);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(block->activeInHierarchy());
    EXPECT_EQ(block->childCount(), 64);
    // The geode lies at -6, so the pen is still more than one unit above its centre when the shell
    // goes.
    EXPECT_GT(digger->transform().position().y, -6.f + 1.f) << "opened before the pen reached the pieces";
    Seconds(0.25f);
    for (dn::Handle h : block->children())
        EXPECT_TRUE(dn::Ref<dn::GameObject>(h)->CompareTag("Piece")) << "diggable within a fifth of a second";

    // Taken after the shell has opened, so digs made before that don't count.
    const int digs = Events("OnDig");
    RunUntil(
        [&] {
            tapping();
            return Events("OnDig") > digs;
        },
        8.f);
    EXPECT_GT(Events("OnDig"), digs) << "the pen digs the revealed pieces";
}

}  // namespace
}  // namespace mine_test
