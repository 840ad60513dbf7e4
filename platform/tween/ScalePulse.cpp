/*
 * Pulses the scale with an endless Yoyo tween, started from the scale found on enable; disabling
 * kills the tween first, then writes that scale back.
 */
#include "platform/tween/ScalePulse.h"

#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace dn {

void ScalePulse::OnEnable() {
    rest_ = transform().localScale();
    TweenOptions options;
    options.ease = Ease::InOutSine;
    options.loops = -1;
    options.loopKind = LoopKind::Yoyo;
    tween_ = ScaleTo(gameObject(), rest_ * peak, period, std::move(options));
}

void ScalePulse::OnDisable() {
    if (TweenManager* tweens = TweenManagerOf(gameObject())) tweens->Kill(tween_);
    transform().SetLocalScale(rest_);
}

}  // namespace dn
