/*
 * Keeps a schedule of due times: the caller waits for SecondsUntilNextFrame, then calls Advance,
 * which moves the schedule on and measures the frame.
 */
#include "platform/render/FramePacer.h"

#include <algorithm>

namespace dn {

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = std::max(framesPerSecond, 0);
    nextDue_ = previous_ + Period();
}

void FramePacer::SetMaxDelta(float seconds) {
    maxDelta_ = std::max(seconds, 0.0f);
}

double FramePacer::Period() const {
    return targetFrameRate_ > 0 ? 1.0 / targetFrameRate_ : 0.0;
}

double FramePacer::SecondsUntilNextFrame(double now) const {
    if (!started_ || targetFrameRate_ <= 0) return 0.0;
    return std::max(nextDue_ - now, 0.0);
}

float FramePacer::Advance(double now) {
    const double period = Period();
    double delta = period > 0.0 ? period : 1.0 / 60.0;
    if (started_) {
        delta = now - previous_;
        nextDue_ += period;
        // With a 0.02 period and a frame due at 1.00, starting at 1.005 keeps 1.02 as next;
        // starting at 1.05 moves it to 1.07.
        if (nextDue_ < now) nextDue_ = now + period;
    } else {
        nextDue_ = now + period;
    }
    started_ = true;
    previous_ = now;
    return static_cast<float>(std::clamp(delta, 0.0, static_cast<double>(maxDelta_)));
}

}  // namespace dn
