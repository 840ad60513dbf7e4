#include "game/presentation/ScaleAnimation.h"

#include "platform/tween/Tweens.h"

namespace deepnib {

void ScaleAnimation::Start() {
    // Must come before the switch, as both end scales are multiples of it.
    originalScale = transform().localScale();
    switch (scaleDirection) {
        case ScaleDirection::ScaleUp:
            ScaleUp();
            break;
        case ScaleDirection::ScaleDown:
            ScaleDown();
            break;
    }
}

void ScaleAnimation::ScaleUp() {
    Breathe(originalScale * ScaleFactor);
}

void ScaleAnimation::ScaleDown() {
    // With ScaleFactor 1.25 the end is 0.8 of the starting scale.
    Breathe(originalScale * (1.f / ScaleFactor));
}

void ScaleAnimation::Breathe(glm::vec3 end) {
    dn::TweenOptions options;
    options.ease = ease;
    options.delay = Delay;
    options.loops = -1;
    options.loopKind = dn::LoopKind::Yoyo;
    dn::ScaleTo(gameObject(), end, Duration, std::move(options));
}

}  // namespace deepnib
