/*
 * Passes the core's interval on to the function the kit stored, testing it first because calling
 * an empty std::function throws.
 */
#include "services/KitHooks.h"

#include "platform/Log.h"

namespace kit {

void KitHooks::SetInterstitialInterval(float seconds) {
    if (!setInterstitialInterval) {
        DN_WARN(
            "the publisher kit is not running, so its interstitial interval stays as configured (%g s asked)",
            double(seconds));
        return;
    }
    setInterstitialInterval(seconds);
}

}  // namespace kit
