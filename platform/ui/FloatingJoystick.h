#pragma once
// A floating on-screen stick. It lives on its touch panel: a finger that goes down anywhere in the panel
// places the stick's background there and shows it; dragging away from that point deflects the stick; lifting
// the finger hides the background and centres the stick. A desk player's keys feed it through SetKeys.
//
// Guarantees: Horizontal() and Vertical() are each in [-1, 1] and their vector is at most 1 long; both are
// exactly 0 while the deflection lies inside the dead zone, and while nothing holds the stick. Up on the
// screen is +Vertical.
#include <optional>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/PointerEventData.h"

namespace dn {

class FloatingJoystick : public Component,
                         public IPointerDownHandler,
                         public IDragHandler,
                         public IPointerUpHandler {
  public:
    ObjectRef background;       // active only while held; a child element of the panel
    ObjectRef knob;             // the knob, a child of the background; follows the deflection
    float handleRange = 140.f;  // reference pixels of drag for a full deflection
    float deadZone = 0.1f;      // share of a full deflection that still reads as 0

    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    glm::vec2 Direction() const { return value_; }
    bool Held() const { return finger_.has_value() || keysHeld_; }

    // The keyboard's direction (x right, y up, each -1, 0 or 1). While no finger holds the stick, a non-zero
    // direction holds it as a finger would: the background shows at the panel's centre and the stick reads
    // the keys (normalised). Zero releases it.
    void SetKeys(glm::vec2 direction);

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnDisable() override;  // lets go, so a hidden panel never keeps a stale deflection
    void Start() override;      // the background starts hidden

  private:
    void Place(glm::vec2 centre);  // shows the background centred on a canvas point
    void Deflect(glm::vec2 offset);
    void Release();

    std::optional<int> finger_;
    glm::vec2 origin_{0.f};  // where the finger went down, canvas pixels
    glm::vec2 value_{0.f};
    bool keysHeld_ = false;
};

// Applies the dead zone and the unit-length cap to a raw deflection (x right, y up, 1 = full).
glm::vec2 StickValue(glm::vec2 raw, float deadZone);

}  // namespace dn
