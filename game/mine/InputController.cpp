/*
 * Each touch is checked first as a possible start of a run and then as a tap, with the run's state
 * read afresh from the run controller in between.
 */
#include "game/mine/InputController.h"

#include "game/core/EventManager.h"
#include "game/mine/CameraManager.h"
#include "game/mine/GameManager.h"
#include "game/mine/StaminaBar.h"
#include "platform/media/Haptics.h"

namespace deepnib {

namespace {
constexpr float kStartBelowFill = 0.6f;
constexpr float kTapSpeed = 5.f;
constexpr int kTapPulseMs = 15;

}  // namespace

void InputController::Awake() {
    manager = FindObjectOfType<GameManager>();
}

void InputController::OnPointerDown(const dn::PointerEventData&) {
    GameManager* run = manager.Get();
    if (!run) return;
    StaminaBar* bar = StaminaBar::Instance();
    // A fill of exactly 0.6 is already too hot to start. Without a stamina bar no run starts here,
    // but taps still count in a run that is going.
    if (bar && !run->GameStarted() && bar->Fill() < kStartBelowFill && run->GameReadyToStart() &&
        CameraManager::InMine() && run->PlayerAvailable())
        EventManager::Broadcast(GameEvent::OnStart);
    // The touch that starts a run is also its first tap.
    if (run->GameStarted() && CameraManager::InMine()) {
        run->CountTap(kTapSpeed);
        dn::Haptics::Pulse(kTapPulseMs);
    }
}

}  // namespace deepnib
