/*
 * Looks a trigger up by name and tweens the object to the scale at the same index, warning when
 * either is absent.
 */
#include "services/TriggerAnimator.h"

#include "platform/Log.h"
#include "platform/tween/Tweens.h"

namespace kit {

void TriggerAnimator::SetTrigger(const std::string& name) {
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i] != name) continue;
        if (i >= scales.size()) break;
        lastTrigger_ = name;
        // An earlier tween still running would pull the scale towards the old state.
        dn::KillTweens(gameObject());
        dn::ScaleTo(gameObject(), scales[i], duration);
        return;
    }
    DN_WARN(
        "TriggerAnimator on \"%s\": no state for the trigger \"%s\" (add it to \"triggers\" and \"scales\")",
        gameObject().name().c_str(), name.c_str());
}

}  // namespace kit
