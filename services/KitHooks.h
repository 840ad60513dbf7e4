#pragma once
// The few calls the game core makes into the publisher kit. The kit fills them in when it starts and clears
// them when it goes; the core never depends on the kit's code.
#include <functional>

namespace kit {

struct KitHooks {
    // Sets the interstitial interval of the kit's configuration, in seconds.
    static inline std::function<void(float)> setInterstitialInterval;

    // Calls setInterstitialInterval; logs a warning and does nothing when the kit has not filled it.
    static void SetInterstitialInterval(float seconds);
};

}  // namespace kit
