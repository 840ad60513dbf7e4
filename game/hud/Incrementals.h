#pragma once
// Draws the eye to an upgrade button while it can be pressed: a pulse every 4 s and a shine, both following
// the interactable state of the Button on the same object (which the upgrade panel keeps up to date).
#include "platform/Component.h"

namespace deepnib {

class Incrementals : public dn::Component {
  public:
    void Start() override;  // ScaleLoop every 4 s, ShinyOnOff every 0.1 s

    void ScaleLoop();  // a 1.4 s punch of the scale up to 1.1 times, while the button is interactable
    void
    ShinyOnOff();  // the ShineEffect on the same object is enabled exactly while the button is interactable
};

}  // namespace deepnib
