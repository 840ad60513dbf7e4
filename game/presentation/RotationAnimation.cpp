#include "game/presentation/RotationAnimation.h"

#include "platform/tween/Tweens.h"

namespace deepnib {

void RotationAnimation::Start() {
    const int axis = int(rotationDirection);
    // Content can store any integer here, and the value indexes a vec3 below.
    if (axis < 0 || axis > 2) return;
    glm::vec3 target = transform().localEulerAngles();
    target[axis] += Distance;
    Rotate(target);
}

void RotationAnimation::Rotate(glm::vec3 target) {
    dn::TweenOptions options;
    options.ease = ease;
    options.delay = Delay;
    options.loops = -1;
    options.loopKind = LoopType;
    dn::LocalRotate(gameObject(), target, Duration, rotateMode, std::move(options));
}

}  // namespace deepnib
