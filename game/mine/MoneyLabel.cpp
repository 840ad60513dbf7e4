/*
 * Makes a payout label and chains its two scale tweens: the end of the growth starts both the
 * delayed shrink and the countdown to destruction.
 */
#include "game/mine/MoneyLabel.h"

#include <string>

#include "platform/NumberFormat.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "platform/tween/Tweens.h"

namespace deepnib {

namespace {
constexpr float kLabelZ = -2.f;
constexpr float kScaleTime = 0.2f;
}  // namespace

void SpawnMoneyLabel(dn::World& world, glm::vec3 at, glm::vec4 color, float amount, MoneyLabelTiming timing) {
    dn::GameObject* label = world.Instantiate("EarnAmount", glm::vec3(at.x, at.y, kLabelZ), dn::kNoRotation);
    if (!label) return;
    if (auto* text = label->GetComponentInChildren<dn::TextMesh>()) {
        text->color = color;
        // The sign goes in front of the formatted number: assigning "$" and then appending draws GCC 12's
        // false restrict warning in optimised builds.
        std::string shown = dn::FormatGeneral(amount);
        shown.insert(shown.begin(), '$');
        text->text = std::move(shown);
    }
    dn::TweenOptions grow;
    grow.ease = dn::Ease::Spring;
    // The callback runs 0.2 s later, when the label may be gone, so it holds a reference it can
    // test and not the raw pointer.
    const dn::ObjectRef labelRef(label);
    grow.onComplete = [labelRef, timing] {
        dn::GameObject* l = labelRef.Get();
        if (!l) return;
        dn::TweenOptions shrink;
        shrink.ease = dn::Ease::InExpo;
        shrink.delay = timing.hold;
        dn::ScaleTo(*l, glm::vec3(0.f), kScaleTime, std::move(shrink));
        // The life must cover the hold and the 0.2 s shrink, or the label is cut off: a hold of
        // 0.4 s needs at least 0.6 s.
        l->world().Destroy(l, timing.life);
    };
    dn::ScaleTo(*label, glm::vec3(timing.size), kScaleTime, std::move(grow));
}

}  // namespace deepnib
