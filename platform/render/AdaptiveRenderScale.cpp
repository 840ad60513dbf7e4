/*
 * Counts slow and calm frames and moves the scale one step at a time along a ladder down from the
 * top. OnFrame tests the step down first and returns, so one frame cannot move the scale both
 * ways. While the scale is fixed, frames go uncounted, and Adapt starts the counts afresh.
 */
#include "platform/render/AdaptiveRenderScale.h"

#include <algorithm>
#include <cmath>

namespace dn {

AdaptiveRenderScale::AdaptiveRenderScale(const AdaptiveRenderScaleConfig& config)
    : config_(config), scale_(config.maxScale), calmWait_(config.calmToStepUp) {}

void AdaptiveRenderScale::SetScale(float scale) {
    // Whole steps down from the top, so repeated steps never drift off the ladder.
    const float steps = std::round((config_.maxScale - scale) / config_.step);
    // With the defaults, 0.73 lies 2.7 steps below 1.0, rounds to 3 and becomes 0.7.
    scale_ = std::clamp(config_.maxScale - steps * config_.step, config_.minScale, config_.maxScale);
}

void AdaptiveRenderScale::Fix(float scale) {
    fixed_ = true;
    SetScale(scale);
}

void AdaptiveRenderScale::Adapt() {
    fixed_ = false;
    framesInWindow_ = slowInWindow_ = calmFrames_ = 0;
    climbing_ = false;
}

float AdaptiveRenderScale::OnFrame(double intervalMs) {
    if (fixed_) return scale_;
    const bool slow = intervalMs > config_.budgetMs;
    ++framesInWindow_;
    if (slow) {
        ++slowInWindow_;
        calmFrames_ = 0;
    } else {
        ++calmFrames_;
    }
    if (slowInWindow_ >= config_.slowToStepDown) {
        // The climb failed within its window, so the wait doubles: 120, 240, up to 1920.
        if (climbing_) calmWait_ = std::min(calmWait_ * 2, config_.longestCalmWait);
        SetScale(scale_ - config_.step);
        framesInWindow_ = slowInWindow_ = calmFrames_ = 0;
        climbing_ = false;
        return scale_;
    }
    if (framesInWindow_ >= config_.window) {
        if (climbing_) calmWait_ = config_.calmToStepUp;  // the climb held
        // calmFrames_ is kept, since a calm of 120 frames outlasts a window of 60.
        framesInWindow_ = slowInWindow_ = 0;
        climbing_ = false;
    }
    if (calmFrames_ >= calmWait_ && scale_ < config_.maxScale) {
        SetScale(scale_ + config_.step);
        calmFrames_ = 0;
        framesInWindow_ = slowInWindow_ = 0;
        climbing_ = true;
    }
    return scale_;
}

}  // namespace dn
