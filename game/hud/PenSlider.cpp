/*
 * Fills an image according to the current pen's place among all pens, set outright at start and
 * eased frame by frame afterwards.
 */
#include "game/hud/PenSlider.h"

#include <algorithm>

#include "game/mine/GameManager.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"

namespace deepnib {

namespace {

constexpr float kEaseRate = 5.f;  // share of the gap closed per second of frame time

}  // namespace

void PenSlider::Start() {
    manager = GameManager::Instance();
    const GameManager* run = manager.Get();
    if (!run || run->allPens.size() < 2)
        DN_WARN("PenSlider on \"%s\": needs a GameManager with at least two pens; the bar stays empty",
                gameObject().name().c_str());
    if (dn::Image* image = fillImage.Get()) image->fillAmount = Target();
}

void PenSlider::Update() {
    dn::Image* image = fillImage.Get();
    if (!image) return;
    // At 60 frames a second the step is about 0.083. A frame of 0.2 s or longer gives 1, and
    // without the clamp it would overshoot the target.
    const float step = std::clamp(kEaseRate * time().deltaTime, 0.f, 1.f);
    image->fillAmount += (Target() - image->fillAmount) * step;
}

float PenSlider::Target() const {
    const GameManager* run = manager.Get();
    const size_t pens = run ? run->allPens.size() : 0;
    // One pen would make the division below 0 / 0. With five pens, index 2 gives 0.5.
    if (pens < 2) return 0.f;
    return float(data->PenIndex()) / float(pens - 1);
}

}  // namespace deepnib
