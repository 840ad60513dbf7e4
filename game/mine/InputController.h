#pragma once
// Turns touches on the mine's touch area into a run's two actions: the touch that starts a run and the taps
// that drive the digger (and heat it). Every finger that goes down counts; drags and lifts do nothing, but
// the touch area takes them so they reach nothing beneath it.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/PointerEventData.h"

namespace deepnib {

class GameManager;

class InputController : public dn::Component,
                        public dn::IPointerDownHandler,
                        public dn::IDragHandler,
                        public dn::IPointerUpHandler {
  public:
    void Awake() override;  // finds the run controller

    // Starts a run when the digger is ready, the heat bar is below 60 % and the mine is on screen; then,
    // while a run is going in the mine view, counts the touch as a tap (speed + 5, heating for 0.25 s).
    void OnPointerDown(const dn::PointerEventData& eventData) override;
    void OnDrag(const dn::PointerEventData&) override {}
    void OnPointerUp(const dn::PointerEventData&) override {}

  private:
    dn::Ref<GameManager> manager;
};

}  // namespace deepnib
