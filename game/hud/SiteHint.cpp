/*
 * Shows a row of material chips with their counts from a list of needs handed to Show. Start has
 * to run first, since it records the authored icon places and count colour that Show later builds
 * on. Show keeps the last list it was given and uses it both to skip unchanged calls and to decide
 * whether the panel pops.
 */
#include "game/hud/SiteHint.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Strings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace deepnib {

void SiteHint::Start() {
    if (dn::GameObject* p = panel.Get()) p->SetActive(false);
    for (const dn::Ref<dn::Image>& icon : icons) {
        const auto* rect = icon ? icon->gameObject().GetComponent<dn::RectTransform>() : nullptr;
        // An icon without a rect still gets an entry, so places_ stays in step with icons.
        places_.push_back(rect ? rect->anchoredPosition : glm::vec2(0.f));
    }
    if (const dn::Text* count = counts.empty() ? nullptr : counts.front().Get()) countColor_ = count->color;
}

void SiteHint::Show(const std::vector<Need>& needs) {
    if (needs == shown_) return;
    // Compared before shown_ is overwritten: a change in counts alone refreshes the texts without
    // a pop.
    const bool sameBoxes = needs.size() == shown_.size() &&
                           std::equal(needs.begin(), needs.end(), shown_.begin(),
                                      [](const Need& a, const Need& b) { return a.kind == b.kind; });
    shown_ = needs;
    dn::GameObject* p = panel.Get();
    if (!p) return;
    const size_t used = std::min(needs.size(), icons.size());
    const bool anyShort =
        std::any_of(needs.begin(), needs.begin() + long(used), [](const Need& n) { return n.Short(); });
    if (dn::Text* t = title.Get()) t->ShowKey(anyShort ? shortKey : needsKey);
    // The chips in use stand in the middle of the row.
    const glm::vec2 step = places_.size() > 1 ? places_[1] - places_[0] : glm::vec2(0.f);
    // Relies on evenly spaced icons: with five icons and two in use the shift is 1.5 steps.
    const glm::vec2 shift = step * (float(icons.size() - used) / 2.f);
    for (size_t i = 0; i < icons.size(); ++i) {
        dn::Image* icon = icons[i].Get();
        if (!icon) continue;
        icon->gameObject().SetActive(i < used);
        if (i >= used) continue;
        if (auto* rect = icon->gameObject().GetComponent<dn::RectTransform>(); rect && i < places_.size())
            rect->anchoredPosition = places_[i] + shift;
        const size_t kind = size_t(needs[i].kind);
        if (const dn::Image* chip = kind < chips.size() ? chips[kind].Get() : nullptr)
            icon->color = chip->color;
        if (dn::Text* count = i < counts.size() ? counts[i].Get() : nullptr) {
            count->Show(dn::Strings::Format(countKey,
                                            {std::to_string(needs[i].have), std::to_string(needs[i].need)}));
            count->color = needs[i].Short() ? shortColor : countColor_;
        }
    }
    p->SetActive(used > 0);
    // Coming back from hidden pops too, because the previous list was empty.
    if (used == 0 || sameBoxes) return;
    // A pop still running would otherwise fight the new one over the scale.
    dn::KillTweens(*p);
    p->transform().SetLocalScale(glm::vec3(0.6f));
    dn::TweenOptions pop;
    pop.ease = dn::Ease::OutBack;
    dn::ScaleTo(*p, glm::vec3(1.f), popSeconds, std::move(pop));
}

}  // namespace deepnib
