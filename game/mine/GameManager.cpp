/*
 * Awake loads the record, applies the scene's stage on top of it and shows the pen before the
 * timers are set up. From then on the timers drain the speed and save the record, while Update
 * limits the speed and runs down the tap cooldown. Bus events switch the run on and off, and the
 * input and the crash sequence change the remaining state through small request methods. The
 * record is the shared GameData, so what is changed here is also what components without a run
 * controller read.
 */
#include "game/mine/GameManager.h"

#include <algorithm>

#include "game/core/EventManager.h"
#include "game/core/SaveManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "services/BVManager.h"
#include "services/KitHooks.h"
#include "services/NoInternetManager.h"

namespace deepnib {

namespace {
constexpr float kSpeedMin = 3.f;
constexpr float kSpeedMax = 17.f;
constexpr float kDragFallPerSecond = 4.f;
constexpr int kCityButtonMaterial = 120;
}  // namespace

void GameManager::SetCrashAmount(float value) {
    crashAmount = value < 0.f ? 0.f : value;
}

void GameManager::CountTap(float speedGain) {
    dragCooldown = 1.f;
    // The gain is added without a limit: 15 becomes 20 here, and the next Update cuts it to 17
    // while a run is going.
    speed_ += speedGain;
    ClickHandCooldown = kClickHandDelay;
}

void GameManager::DiggerAway() {
    playerAvailable = false;
}

void GameManager::DiggerBack() {
    playerAvailable = true;
}

int GameManager::PenGroupOf(int penIndex, int penCount) {
    // Integer division: 12 pens make groups of 3, so index 7 is in group 2. Fewer than 4 pens
    // would make the divisor 0, hence the test below.
    const int perGroup = penCount / 4;
    return perGroup == 0 ? 0 : penIndex / perGroup;
}

void GameManager::Awake() {
    // The count belongs to this scene's pens, so OnDestroy clears it again.
    data->penCount = PenCount();
    SaveManager::LoadData(*data);
    // This comes after loading so that the scene decides the stage; under any other scene name the
    // stage in the record stands.
    const std::string& scene = world().activeSceneName();
    if (scene == "LevelUpdate1")
        data->UpdateLevelCount = 1;
    else if (scene == "LevelUpdate2")
        data->UpdateLevelCount = 2;
    else if (scene == "LevelUpdate3")
        data->UpdateLevelCount = 3;
    LevelIncomeMultiplier = float(data->UpdateLevelCount);
    // The save file may hold any pen index; one below 0 would leave the digger without a pen to dig with.
    if (data->PenIndex() < 0) {
        DN_WARN("GameManager: the save holds pen index %d; showing the first pen", data->PenIndex());
        data->SetPenIndex(0);
    }
    world().SetTargetFrameRate(60);
    CurrentPenUpdate();
    InvokeRepeating(
        "SpeedCooldown", [this] { SpeedCooldown(); }, 0.05f, 0.05f);
    InvokeRepeating(
        "SaveData", [this] { SaveData(); }, 0.5f, 0.5f);
    InvokeRepeating(
        "CityButtonCheck", [this] { CityButtonCheck(); }, 0.1f, 0.1f);
    // The search does not stop at the first match, so every placeholder bearing a recorded name is
    // removed; names must differ for blocks that are dug out separately.
    for (const std::string& name : data->DestroyedBlocks)
        for (const dn::ObjectRef& ref : allBlocks)
            if (dn::GameObject* block = ref.Get(); block && block->name() == name) Destroy(block);
    // The haptics service is initialised once by the app at launch; doing it again here would take a
    // desktop for a phone.
}

void GameManager::Start() {
    // InputController starts no run until this has fired.
    Invoke(
        "PositionUpdate", [this] { PositionUpdate(); }, 0.7f);
    kit::KitHooks::SetInterstitialInterval(50.f);
}

void GameManager::Update() {
    if (gameStarted) speed_ = std::clamp(speed_, kSpeedMin, kSpeedMax);
    // A tap's cooldown of 1 falling by 4 per second lasts 0.25 s. The test for 0 comes after the
    // subtraction, so dragging ends in the same frame the cooldown runs out.
    if (dragCooldown > 0.f) {
        dragCooldown -= kDragFallPerSecond * time().deltaTime;
        dragging = true;
    }
    if (dragCooldown <= 0.f) dragging = false;
    if (kit::BVManager::instance && kit::BVManager::instance->noInternetManager)
        kit::BVManager::instance->noInternetManager->CheckInternet();
}

void GameManager::OnDestroy() {
    data->penCount.reset();
    SaveManager::FinishWriting();  // the scene's last periodic save is on disk before the next scene starts
}

void GameManager::PositionUpdate() {
    gameReadyToStart = true;
}

void GameManager::SpeedCooldown() {
    // At 20 ticks a second this takes away 8 per second, so without taps the speed falls from 17
    // to the minimum of 3 in about 1.75 s.
    if (gameStarted) speed_ -= 0.4f;
}

void GameManager::SaveData() {
    SaveManager::SaveAfterFrame(*data);
}

void GameManager::CityButtonCheck() {
    // An amount of exactly 120 is not enough. Nothing here sets the flag back, so it stays 1 when
    // the material is later spent.
    if (ListValue(data->MinesAmount, 0) > kCityButtonMaterial && prefs().GetInt("CityButtonActive", 0) == 0)
        prefs().SetInt("CityButtonActive", 1);
}

void GameManager::CurrentPenUpdate() {
    // An index that matches no entry hides every pen and leaves CurrentPen as it was.
    const int penIndex = data->PenIndex();
    for (size_t i = 0; i < allPens.size(); ++i) {
        dn::GameObject* pen = allPens[i].Get();
        if (!pen) continue;
        if (int(i) == penIndex) {
            pen->SetActive(true);
            CurrentPen = pen;
        } else {
            pen->SetActive(false);
        }
    }
    EventManager::Broadcast(GameEvent::OnPenPropertiesUpdate);
}

void GameManager::GroundBoxControl() {
    for (const dn::ObjectRef& ref : addedPieces)
        if (dn::GameObject* pattern = ref.Get()) Destroy(pattern);
    for (const dn::ObjectRef& ref : passiveBlocks)
        if (dn::GameObject* cube = ref.Get()) cube->SetActive(true);
    // Both lists are emptied so that the next call handles just the patterns spawned after this
    // one.
    addedPieces.clear();
    passiveBlocks.clear();
}

void GameManager::OnStart() {
    gameStarted = true;
    // The tap that starts the run adds 5 at once, giving 5.5; without a tap the next Update would
    // raise 0.5 to the minimum of 3.
    speed_ = 0.5f;
}

void GameManager::OnPowerUp() {
    gameStarted = false;
    // The index has to move first, because CurrentPenUpdate reads it to choose the pen.
    data->SetPenIndex(data->PenIndex() + 1);
    CurrentPenUpdate();
    EventManager::Broadcast(GameEvent::OnPenPropertiesUpdate);
}

void GameManager::OnCrash() {
    gameStarted = false;
}

void GameManager::OnFoundTreasure(const EventValue& value) {
    // A negative value lowers the total but cannot take it below 0: 30 with -50 leaves 0.
    data->SetTotalMoney(std::max(data->TotalMoney() + value.AsFloat(), 0.f));
}

}  // namespace deepnib
