#include "game/hud/SiteHint.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace deepnib {

void SiteHint::Start() {
    if (dn::GameObject* p = panel.Get()) p->SetActive(false);
    for (const dn::Ref<dn::Image>& icon : icons) {
        const auto* rect = icon ? icon->gameObject().GetComponent<dn::RectTransform>() : nullptr;
        places_.push_back(rect ? rect->anchoredPosition : glm::vec2(0.f));
    }
}

void SiteHint::Show(const std::vector<int>& kinds) {
    if (kinds == shown_) return;
    shown_ = kinds;
    dn::GameObject* p = panel.Get();
    if (!p) return;
    // The chips in use stand in the middle of the row.
    const size_t used = std::min(kinds.size(), icons.size());
    const glm::vec2 step = places_.size() > 1 ? places_[1] - places_[0] : glm::vec2(0.f);
    const glm::vec2 shift = step * (float(icons.size() - used) / 2.f);
    for (size_t i = 0; i < icons.size(); ++i) {
        dn::Image* icon = icons[i].Get();
        if (!icon) continue;
        icon->gameObject().SetActive(i < used);
        if (i >= used) continue;
        if (auto* rect = icon->gameObject().GetComponent<dn::RectTransform>(); rect && i < places_.size())
            rect->anchoredPosition = places_[i] + shift;
        const size_t kind = size_t(kinds[i]);
        if (const dn::Image* chip = kind < chips.size() ? chips[kind].Get() : nullptr)
            icon->color = chip->color;
    }
    p->SetActive(!kinds.empty());
    if (kinds.empty()) return;
    dn::KillTweens(*p);
    p->transform().SetLocalScale(glm::vec3(0.6f));
    dn::TweenOptions pop;
    pop.ease = dn::Ease::OutBack;
    dn::ScaleTo(*p, glm::vec3(1.f), popSeconds, std::move(pop));
}

}  // namespace deepnib
