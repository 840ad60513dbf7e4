#pragma once
// The ad break: a three-second countdown widget ("3s", "2s", "1s" over a draining fill) that announces an
// interstitial and then asks the kit's ad manager for one. One per city scene. The game asks for a break at
// its natural pauses, and only when the ad manager's delayInterstitial is <= 0. The first request of each
// scene is only counted; later ones open the countdown unless one is running. The countdown waits while
// anything holds the spotlight (a panel, a celebration), and its widget steps away meanwhile.
//
// The widget's object carries a TriggerAnimator with the states "WatchIn" (on screen) and "WatchOut" (away).
#include "platform/InstanceManager.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/TriggerAnimator.h"

namespace kit {

class AdBreak : public dn::InstanceManager<AdBreak> {
  public:
    dn::Ref<dn::Text> timerText;
    bool isTimerOpen = false;
    dn::Ref<dn::Image> image;  // the draining fill, 0 to 1
    int adsCount = 0;          // requests that did not open a countdown

    // The widget's animator; nullptr (logged when used) when the object has none.
    TriggerAnimator* Animator() const { return gameObject().GetComponent<TriggerAnimator>(); }

    void AdsShow();
    // A pause in play: asks the scene's break for AdsShow when the ad manager's interstitial delay has run
    // out. Nothing without the kit's ad manager or a break in the scene.
    static void AtPause();
    // The countdown: "WatchIn" once the spotlight is free, 3.0 s of game time with it free, then the
    // interstitial request and "WatchOut".
    dn::Routine Timer();

    // Opens the ad manager's interstitial gate at the first scene, and at later scene starts shows an
    // interstitial at once when one is allowed and ready.
    void Start() override;

  private:
    void SetTrigger(const char* trigger);
    void Show(int seconds, float fill);  // the seconds left on the countdown (0 shows none) and its ring
    static void RequestInterstitial();
};

}  // namespace kit
