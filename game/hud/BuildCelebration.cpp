/*
 * Celebrate springs the panel up from a small scale, shows the sum and sends off the sound and the
 * coins, and Update later shrinks the panel to nothing. shownAt_ links the two: it holds the start
 * time while the banner stands and is negative otherwise.
 */
#include "game/hud/BuildCelebration.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace deepnib {

namespace {
constexpr float kInSeconds = 0.45f;
constexpr float kOutSeconds = 0.25f;
}  // namespace

void BuildCelebration::Start() {
    if (dn::GameObject* p = panel.Get()) p->transform().SetLocalScale(glm::vec3(0.f));
}

void BuildCelebration::Celebrate(int paid) {
    dn::GameObject* p = panel.Get();
    if (!p) return;
    shownAt_ = time().time;
    if (dn::Text* v = value.Get()) v->Show("+$" + std::to_string(paid));
    // A second celebration can arrive while the panel is still shrinking; the old tween would pull
    // against the new spring.
    dn::KillTweens(*p);
    p->transform().SetLocalScale(glm::vec3(0.2f));
    dn::TweenOptions in;
    in.ease = dn::Ease::OutBack;
    dn::ScaleTo(*p, glm::vec3(1.f), kInSeconds, std::move(in));
    if (dn::AudioSource* s = sound.Get()) s->PlayOneShot(clip);
    if (CoinFlight* flight = coins.Get())
        if (const auto* rect = p->GetComponent<dn::RectTransform>())
            flight->Burst(rect->Center(), burstCoins);
}

void BuildCelebration::Update() {
    // The shrink starts early so that it ends on time: with 2.2 seconds on screen it begins at
    // 1.95 and takes the last 0.25.
    if (shownAt_ < 0.0 || time().time - shownAt_ < seconds - kOutSeconds) return;
    // Makes the shrink start once. Showing() turns false here, while the panel is still closing.
    shownAt_ = -1.0;
    if (dn::GameObject* p = panel.Get()) {
        dn::TweenOptions out;
        out.ease = dn::Ease::InBack;
        dn::ScaleTo(*p, glm::vec3(0.f), kOutSeconds, std::move(out));
    }
}

}  // namespace deepnib
