/*
 * Copies the mediation's overlay state onto a panel each frame and passes the close button and
 * taps back to it. The mediation is looked up anew at each use, and without one the calls do
 * nothing. Update remembers the seconds and kind last shown and sets a text only when they change.
 */
#include "services/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdMediation.h"
#include "services/AdsManager.h"

namespace kit {

void AdOverlay::Close() {
    if (dn::AdMediation* m = AdsManager::RootMediation()) m->CloseAd();
}

void AdOverlay::Click() {
    if (dn::AdMediation* m = AdsManager::RootMediation()) m->ClickAd();
}

void AdOverlay::Awake() {
    if (dn::GameObject* p = panel.Get()) p->SetActive(false);
}

void AdOverlay::Update() {
    dn::GameObject* p = panel.Get();
    dn::AdMediation* m = AdsManager::RootMediation();
    if (!p || !m) return;
    const dn::AdOverlayState& state = m->Overlay();
    p->SetActive(state.visible);
    if (!state.visible) {
        // Forgets what was shown, so the next ad sets both texts afresh.
        shownSeconds_ = shownKind_ = -1;
        return;
    }
    // Rounded up: 4.2 s left reads 5.
    const int seconds = int(std::ceil(state.secondsLeft));
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        if (dn::Text* t = countdown.Get()) t->Show(std::to_string(seconds));
    }
    if (int(state.kind) != shownKind_) {
        shownKind_ = int(state.kind);
        if (dn::Text* t = title.Get())
            t->ShowKey(state.kind == dn::AdFormat::Rewarded ? "ads.rewarded" : "ads.title");
    }
    if (dn::Image* bar = progress.Get())
        bar->fillAmount =
            state.duration > 0.f ? std::clamp(state.secondsLeft / state.duration, 0.f, 1.f) : 0.f;
}

}  // namespace kit
