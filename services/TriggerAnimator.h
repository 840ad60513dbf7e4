#pragma once
// A small stand-in for an animator with named triggers: each trigger leads to a state, here a local scale
// that the object tweens to (on game time, so it stands still while the time scale is 0). The object's
// scale in content is where it starts. An unknown trigger is logged and ignored.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace kit {

class TriggerAnimator : public dn::Component {
  public:
    std::vector<std::string> triggers;  // e.g. "WatchIn", "WatchOut"
    std::vector<glm::vec3> scales;      // the state each trigger leads to, in the same order
    float duration = 0.25f;             // seconds of game time to reach a state

    void SetTrigger(const std::string& name);
    const std::string& lastTrigger() const { return lastTrigger_; }

  private:
    std::string lastTrigger_;
};

}  // namespace kit
