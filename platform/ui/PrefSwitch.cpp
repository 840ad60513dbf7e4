/*
 * Reads and flips an inverted integer preference, where 0 means on, and derives the track's colour
 * and the knob's place from it.
 */
#include "platform/ui/PrefSwitch.h"

#include "platform/KeyValueStore.h"
#include "platform/World.h"

namespace dn {

bool PrefSwitch::IsOn() const {
    return world().prefs().GetInt(key) == 0;
}

void PrefSwitch::Toggle() {
    world().prefs().SetInt(key, IsOn() ? 1 : 0);
    // Shows the new state at once, without waiting for the next frame.
    Update();
}

void PrefSwitch::Awake() {
    if (const RectTransform* k = knob.Get()) knobHome_ = k->anchoredPosition;
}

void PrefSwitch::Update() {
    const bool on = IsOn();
    if (Image* t = track.Get()) t->color = on ? onColor : offColor;
    if (RectTransform* k = knob.Get())
        k->anchoredPosition = knobHome_ + glm::vec2(on ? knobTravel : 0.f, 0.f);
}

}  // namespace dn
