#include "services/AdBreak.h"

#include "platform/Log.h"
#include "platform/Strings.h"
#include "services/AdsManager.h"
#include "services/BVManager.h"

namespace kit {

void AdBreak::RequestInterstitial() {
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
    SetTrigger("WatchIn");
}

dn::Routine AdBreak::Timer() {
    Show(3, 1.f);
    co_await dn::WaitForSeconds(0.9f);
    Show(2, 0.66f);
    co_await dn::WaitForSeconds(1.f);
    Show(1, 0.33f);
    co_await dn::WaitForSeconds(1.f);
    Show(0, 0.f);
    co_await dn::WaitForSeconds(0.1f);
    RequestInterstitial();
    SetTrigger("WatchOut");
    isTimerOpen = false;
}

}  // namespace kit
