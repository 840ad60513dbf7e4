#include "game/mine/StaminaController.h"

#include "game/mine/GameManager.h"

namespace deepnib {

namespace {
constexpr float kHeatPerSecond = 2.5f;
constexpr float kCoolPerSecond = 10.f;
}  // namespace

void StaminaController::Awake() {
    manager = FindObjectOfType<GameManager>();
}

void StaminaController::Update() {
    GameManager* run = manager.Get();
    if (!run || !run->GameReadyToStart()) return;
    const float dt = time().deltaTime;
    run->SetCrashAmount(run->CrashAmount() + dt * (run->isDragging() ? kHeatPerSecond : -kCoolPerSecond));
}

}  // namespace deepnib
