#pragma once
// Calls set in content, run every `period` seconds of game time while the component is enabled and its
// object active: a scene's way to keep a check that nothing else schedules in step with the game (the
// first call is one period after the component starts).
#include "platform/Action.h"
#include "platform/Component.h"

namespace dn {

class PeriodicAction : public Component {
  public:
    float period = 0.1f;  // seconds; a period of 0 or less calls nothing
    Action action;

    void Start() override;
};

}  // namespace dn
