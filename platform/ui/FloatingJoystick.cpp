/*
 * Turns a finger's drag or the keyboard's direction into one capped stick vector. Both inputs go
 * through the same steps: Place shows the background and stores the origin, Deflect sets the value
 * and moves the knob, Release undoes both. A finger comes first: while finger_ is set, SetKeys
 * returns without effect and other pointers are ignored.
 */
#include "platform/ui/FloatingJoystick.h"

#include <cmath>

#include "platform/World.h"
#include "platform/ui/RectTransform.h"

namespace dn {

glm::vec2 StickValue(glm::vec2 raw, float deadZone) {
    const float length = glm::length(raw);
    // Written as a negated comparison so that a NaN length, which fails every comparison, also
    // gives zero.
    if (!(length > deadZone) || !std::isfinite(length)) return glm::vec2(0.f);
    return length > 1.f ? raw / length : raw;
}

void FloatingJoystick::Start() {
    if (!Held())
        if (GameObject* bg = background.Get()) bg->SetActive(false);
}

void FloatingJoystick::SetKeys(glm::vec2 direction) {
    const bool any = direction.x != 0.f || direction.y != 0.f;
    if (finger_) return;  // a finger wins over the keys
    if (!any) {
        if (keysHeld_) Release();
        return;
    }
    if (!keysHeld_) {
        keysHeld_ = true;
        auto* panel = gameObject().GetComponent<RectTransform>();
        // Without a RectTransform on the panel, the stick appears at a fixed canvas point.
        Place(panel ? panel->Center() : glm::vec2(540.f, 1500.f));
    }
    // Keys have y up and Deflect expects screen y down, so y is negated here and again there: up
    // (0, 1) becomes offset (0, -140) and reads as (0, 1).
    Deflect(glm::vec2(direction.x, -direction.y) * handleRange);
}

void FloatingJoystick::OnPointerDown(const PointerEventData& event) {
    if (finger_) return;  // one finger steers; others are ignored until it lifts
    keysHeld_ = false;
    finger_ = event.pointerId;
    Place(event.position);
    Deflect(glm::vec2(0.f));
}

void FloatingJoystick::OnDrag(const PointerEventData& event) {
    if (finger_ != event.pointerId) return;
    Deflect(event.position - origin_);
}

void FloatingJoystick::OnPointerUp(const PointerEventData& event) {
    if (finger_ != event.pointerId) return;
    Release();
}

void FloatingJoystick::OnDisable() {
    Release();
}

void FloatingJoystick::Place(glm::vec2 centre) {
    origin_ = centre;
    GameObject* bg = background.Get();
    if (!bg) return;
    bg->SetActive(true);
    auto* rect = bg->GetComponent<RectTransform>();
    GameObject* parent = bg->parent();
    auto* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    // Anchored at the parent's top-left corner, so the anchored position is the offset into the parent.
    rect->anchorMin = rect->anchorMax = glm::vec2(0.f);
    rect->pivot = glm::vec2(0.5f);
    // For a parent whose content starts at (0, 960), a press at (300, 1400) gives (300, 440).
    rect->anchoredPosition = centre - (parentRect ? parentRect->ContentOrigin() : glm::vec2(0.f));
}

void FloatingJoystick::Deflect(glm::vec2 offset) {
    // Keeps the divisions below from dividing by zero.
    const float range = handleRange > 0.f ? handleRange : 1.f;
    // Screen y grows downwards; the stick's vertical grows upwards.
    value_ = StickValue(glm::vec2(offset.x, -offset.y) / range, deadZone);
    // The knob ignores the dead zone: at a range of 140, a 10 pixel drag moves it 10 pixels while
    // the value stays 0.
    glm::vec2 reach = offset / range;
    if (glm::length(reach) > 1.f) reach = glm::normalize(reach);
    if (GameObject* h = knob.Get())
        if (auto* rect = h->GetComponent<RectTransform>()) rect->anchoredPosition = reach * range;
}

void FloatingJoystick::Release() {
    finger_.reset();
    keysHeld_ = false;
    value_ = glm::vec2(0.f);
    if (GameObject* h = knob.Get())
        if (auto* rect = h->GetComponent<RectTransform>()) rect->anchoredPosition = glm::vec2(0.f);
    if (GameObject* bg = background.Get()) bg->SetActive(false);
}

}  // namespace dn
