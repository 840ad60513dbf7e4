#include "game/mine/StaminaController.h"

#include "game/mine/GameManager.h"
#include "platform/World.h"

namespace deepnib {

namespace {
constexpr float kHeatPerSecond = 2.5f;
constexpr float kCoolPerSecond = 10.f;
}  // namespace

void StaminaController::Awake() {
    manager = world().FindObjectOfType<GameManager>();
}

void StaminaController::Update() {
    GameManager* run = manager.Get();
    if (!run || !run->GameReadyToStart()) return;
    const float dt = world().time().deltaTime;
    run->SetCrashAmount(run->CrashAmount() + dt * (run->isDragging() ? kHeatPerSecond : -kCoolPerSecond));
}

}  // namespace deepnib
