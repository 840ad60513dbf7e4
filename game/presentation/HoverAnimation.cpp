#include "game/presentation/HoverAnimation.h"

#include "platform/tween/Tweens.h"

void HoverAnimation::Start() {
    switch (hoverDirection) {
        case HoverDirection::Vertical:
            VerticalMovement();
            break;
        case HoverDirection::Horizontal:
            HorizontalMovement();
            break;
        case HoverDirection::Forward:
            ForwardMovement();
            break;
    }
}

void HoverAnimation::VerticalMovement() {
    Move(1, false);
}

void HoverAnimation::HorizontalMovement() {
    Move(0, false);
}

void HoverAnimation::ForwardMovement() {
    Move(2, true);
}

void HoverAnimation::Move(int axis, bool backAndForth) {
    dn::TweenOptions options;
    options.ease = ease;
    options.delay = Delay;
    options.loops = -1;
    if (backAndForth) options.loopKind = dn::LoopKind::Yoyo;
    const float from = transform().localPosition()[axis];
    dn::LocalMoveAxisTo(gameObject(), axis, from + 2.f * HoverDistance, Duration, std::move(options));
}
