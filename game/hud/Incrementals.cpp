/*
 * Runs two independent repeating timers that poll the Button on the same object, one to pulse its
 * scale and one to switch its shine, so a change of the interactable state needs no notification.
 */
#include "game/hud/Incrementals.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/ShineEffect.h"

namespace deepnib {

namespace {

constexpr float kPulsePeriod = 4.f;
// Shorter than the 4 s period, so one pulse ends before the next begins.
constexpr float kPulseSeconds = 1.4f;
constexpr float kPulseGrowth = 0.1f;  // the pulse peaks at 1.1 times the scale
constexpr float kShinePeriod = 0.1f;

}  // namespace

void Incrementals::Start() {
    InvokeRepeating(
        "ScaleLoop", [this] { ScaleLoop(); }, kPulsePeriod, kPulsePeriod);
    InvokeRepeating(
        "ShinyOnOff", [this] { ShinyOnOff(); }, kShinePeriod, kShinePeriod);
}

void Incrementals::ScaleLoop() {
    const dn::Button* button = gameObject().GetComponent<dn::Button>();
    if (!button || !button->interactable) return;
    // The punch is relative to the current scale: at scale 2 it adds 0.2.
    dn::PunchScale(gameObject(), transform().localScale() * kPulseGrowth, kPulseSeconds);
}

void Incrementals::ShinyOnOff() {
    dn::ShineEffect* shine = gameObject().GetComponent<dn::ShineEffect>();
    if (!shine) return;
    const dn::Button* button = gameObject().GetComponent<dn::Button>();
    // An object with a shine but no Button has its shine switched off.
    shine->SetEnabled(button && button->interactable);
}

}  // namespace deepnib
