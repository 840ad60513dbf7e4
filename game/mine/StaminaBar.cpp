#include "game/mine/StaminaBar.h"

#include <algorithm>

#include "game/core/EventManager.h"
#include "game/mine/GameManager.h"
#include "platform/MathUtil.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/ui/Image.h"

namespace deepnib {

namespace {
constexpr float kCapacityPerLevel = 5.f;
constexpr float kCapacityPerUpgrade = 4.f;
constexpr float kParticlePeriod = 0.1f;

// Switches the effect object on before handing out its emitter; callers must expect null when the
// pen, the child or the emitter is missing.
dn::ParticleEmitter* EmitterOf(dn::GameObject* pen, int child) {
    dn::GameObject* effect = pen ? pen->GetChild(child) : nullptr;
    if (!effect) return nullptr;
    effect->SetActive(true);
    return effect->GetComponent<dn::ParticleEmitter>();
}
}  // namespace

void StaminaBar::Awake() {
    manager = FindObjectOfType<GameManager>();
}

void StaminaBar::Start() {
    // A negative level from the save would leave no capacity, and the first tap would crash the digger.
    const int level = manager ? std::max(manager->data->StaminaIndex, 0) : 0;
    // Level 0 gives 5 and level 3 gives 20. At 2.5 heat per second, a capacity of 5 fills from
    // cold in 2 s.
    MaxStaminaAmount = float(level) * kCapacityPerLevel + kCapacityPerLevel;
    InvokeRepeating(
        "ParticleControl", [this] { ParticleControl(); }, kParticlePeriod, kParticlePeriod);
}

void StaminaBar::Update() {
    GameManager* run = manager.Get();
    if (!run) return;
    fill = dn::Clamp01(run->CrashAmount() / MaxStaminaAmount);
    if (dn::Image* red = StaminaBarRed.Get()) {
        red->fillAmount = fill;
        red->color = glm::vec4(fill, 1.f - fill, 0.f, 1.f);
    }
    if (fill >= 1.f) {
        // The heat is cleared before the broadcast; left at full, it would raise another crash on
        // the next frame.
        run->SetCrashAmount(0.f);
        EventManager::Broadcast(GameEvent::OnCrash);
    }
}

void StaminaBar::OnStaminaUp() {
    // The heat itself stays, so the bar drops at once: 4 of 5 is 0.8, and 4 of 9 is about 0.44.
    MaxStaminaAmount += kCapacityPerUpgrade;
}

float StaminaBar::Fill() const {
    const dn::Image* red = StaminaBarRed.Get();
    return red ? red->fillAmount : fill;
}

void StaminaBar::ParticleControl() {
    GameManager* run = manager.Get();
    if (!run) return;
    const int group = GameManager::PenGroupOf(run->data->PenIndex(), run->PenCount());
    const float f = Fill();
    dn::GameObject* pen = run->CurrentPen.Get();
    // Both effects stay on; the one not in use gets a lifetime of 0 and shows nothing.
    if (f < 0.5f) {
        dn::ParticleEmitter* smoke = EmitterOf(pen, 1);
        dn::ParticleEmitter* flame = EmitterOf(pen, 0);
        // Smoke grows with the heat: a fill of 0.25 gives half the listed lifetime, nearing all of
        // it at 0.5.
        if (smoke) smoke->startLifetime = ListValue(run->SmokeLifetime, group) * f * 2.f;
        if (flame) flame->startLifetime = 0.f;
    } else {
        dn::ParticleEmitter* flame = EmitterOf(pen, 0);
        dn::ParticleEmitter* smoke = EmitterOf(pen, 1);
        // Flames start at a third of the listed lifetime at half a bar and reach two thirds at a
        // full one.
        if (flame) flame->startLifetime = ListValue(run->FireLifetime, group) * f / 1.5f;
        if (smoke) smoke->startLifetime = 0.f;
    }
}

}  // namespace deepnib
