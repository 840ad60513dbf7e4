/*
 * OnCrash picks the message, shows banner and flash and notes the time; Update then fades the
 * flash, hides both and goes idle by setting shownAt_ negative.
 */
#include "game/hud/CrashBanner.h"

#include "game/mine/StaminaBar.h"
#include "platform/tween/Tweens.h"

namespace deepnib {

void CrashBanner::OnCrash() {
    // The bar broadcasts the crash of a full bar with its fill still full; any other crash is obsidian.
    const StaminaBar* bar = StaminaBar::Instance();
    const bool hot = bar && bar->Fill() >= 1.f;
    // Unscaled time, so the banner runs out even if game time is slowed or stopped.
    shownAt_ = time().unscaledTime;
    if (dn::Text* b = banner.Get()) {
        b->ShowKey(hot ? overheated : obsidian);
        b->gameObject().SetActive(true);
        // A crash during the previous punch would otherwise start from a swollen scale.
        b->gameObject().transform().SetLocalScale(glm::vec3(1.f));
        dn::PunchScale(b->gameObject(), glm::vec3(0.15f), 0.5f, 5);
    }
    if (dn::Image* f = flash.Get()) {
        f->color.a = flashAlpha;
        f->gameObject().SetActive(true);
    }
}

void CrashBanner::Update() {
    if (shownAt_ < 0) return;
    const double since = time().unscaledTime - shownAt_;
    if (dn::Image* f = flash.Get()) {
        // With a flash of 0.3 s and alpha 0.7, 0.15 s leaves half, so alpha is 0.35.
        const float left = 1.f - float(since) / flashSeconds;
        f->color.a = flashAlpha * std::max(left, 0.f);
        if (left <= 0.f) f->gameObject().SetActive(false);
    }
    if (since >= bannerSeconds) {
        if (dn::Text* b = banner.Get()) b->gameObject().SetActive(false);
        shownAt_ = -1.0;
    }
}

}  // namespace deepnib
