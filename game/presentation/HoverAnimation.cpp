#include "game/presentation/HoverAnimation.h"

#include "platform/Ref.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace deepnib {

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
    // An anchored position has only x and y, so Forward uses the transform even on an interface
    // element.
    if (dn::RectTransform* rect = gameObject().GetComponent<dn::RectTransform>(); rect && axis < 2) {
        // An interface element moves by its anchored position, whose y grows downwards.
        const float sign = axis == 1 ? -1.f : 1.f;
        const dn::Ref<dn::RectTransform> ref(rect);
        // The tween runs on the sign-flipped value, so up is positive. With anchored y 50 and
        // HoverDistance 100 it goes from -50 to 150, which writes y from 50 to -150, 200 upwards.
        dn::FloatTo(
            gameObject(), [ref, axis, sign] { return ref ? sign * ref->anchoredPosition[axis] : 0.f; },
            [ref, axis, sign](const float& v) {
                if (dn::RectTransform* r = ref.Get()) r->anchoredPosition[axis] = sign * v;
            },
            sign * rect->anchoredPosition[axis] + 2.f * HoverDistance, Duration, std::move(options));
        return;
    }
    // The end point is fixed here, before Delay has passed.
    const float from = transform().localPosition()[axis];
    dn::LocalMoveAxisTo(gameObject(), axis, from + 2.f * HoverDistance, Duration, std::move(options));
}

}  // namespace deepnib
