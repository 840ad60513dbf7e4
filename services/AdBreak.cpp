/*
 * Turns pauses in play into a countdown that ends in an interstitial request. AtPause filters by
 * the ad manager's delay, AdsShow either counts the request or starts Timer, and Timer is a
 * coroutine that spreads over many frames and gives way whenever the spotlight is taken.
 * isTimerOpen stays true for the whole coroutine, waits included, so AdsShow starts no second one
 * meanwhile.
 */
#include "services/AdBreak.h"

#include "platform/Log.h"
#include "platform/Strings.h"
#include "services/AdsManager.h"
#include "services/BVManager.h"
#include "services/Spotlight.h"

namespace kit {

void AdBreak::RequestInterstitial() {
    // The negative delay shows the ad at once and without the iInterstitial image; unforced, the
    // request can still be refused.
    if (BVManager::instance && BVManager::instance->adsManager)
        BVManager::instance->adsManager->ShowInterstitial(nullptr, -1.f, false);
}

void AdBreak::AtPause() {
    AdsManager* ads = BVManager::instance ? BVManager::instance->adsManager.Get() : nullptr;
    if (!ads || ads->delayInterstitial() > 0.f) return;
    if (AdBreak* adBreak = Instance()) adBreak->AdsShow();
}

void AdBreak::Start() {
    RequestInterstitial();
}

void AdBreak::SetTrigger(const char* trigger) {
    if (TriggerAnimator* animator = Animator())
        animator->SetTrigger(trigger);
    else
        DN_WARN("AdBreak on \"%s\" has no TriggerAnimator for \"%s\"", gameObject().name().c_str(), trigger);
}

void AdBreak::Show(int seconds, float fill) {
    if (dn::Image* i = image.Get()) i->fillAmount = fill;
    if (dn::Text* t = timerText.Get())
        t->Show(seconds > 0 ? dn::Strings::Format("ads.seconds", {std::to_string(seconds)}) : std::string());
}

void AdBreak::AdsShow() {
    if (adsCount == 0 || isTimerOpen) {
        adsCount += 1;
        return;
    }
    isTimerOpen = true;
    StartCoroutine(Timer());
}

dn::Routine AdBreak::Timer() {
    struct Step {
        int seconds;
        float fill;
        float wait;
    };
    // The waits add up to 0.9 + 1 + 1 + 0.1 = 3.0 s.
    static constexpr Step kSteps[] = {{3, 1.f, 0.9f}, {2, 0.66f, 1.f}, {1, 0.33f, 1.f}, {0, 0.f, 0.1f}};
    auto free = [] { return Spotlight::Free(); };
    if (!Spotlight::Free()) co_await dn::WaitUntil(free);
    SetTrigger("WatchIn");
    for (const Step& step : kSteps) {
        Show(step.seconds, step.fill);
        // The countdown only runs while nothing else holds the screen: a panel opened in the middle of it
        // sends the widget away, and it comes back with the seconds it had left once the panel has gone.
        double until = dn::detail::GameTimeNow() + step.wait;
        auto elapsedOrTaken = [&until] {
            // The small tolerance keeps a rounding error from costing one more frame.
            return dn::detail::GameTimeNow() + 1e-6 >= until || !Spotlight::Free();
        };
        for (;;) {
            co_await dn::WaitUntil(elapsedOrTaken);
            if (Spotlight::Free()) break;
            // Taken 0.4 s into a 1 s step, left is 0.6, and the step then ends 0.6 s after the
            // widget returns.
            const double left = until - dn::detail::GameTimeNow();
            SetTrigger("WatchOut");
            co_await dn::WaitUntil(free);
            SetTrigger("WatchIn");
            until = dn::detail::GameTimeNow() + left;
        }
    }
    RequestInterstitial();
    SetTrigger("WatchOut");
    isTimerOpen = false;
}

}  // namespace kit
