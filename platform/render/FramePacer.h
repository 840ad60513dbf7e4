#pragma once
// The one place that decides frame timing: when the next frame is due and how long the last one took.
// Times are seconds on any monotonic clock; the pacer never reads a clock itself, so it is testable.

namespace dn {

class FramePacer {
  public:
    // Frames per second to aim for; 0 or less leaves frames unpaced (vsync or nothing limits them).
    void SetTargetFrameRate(int framesPerSecond);
    // Longest delta Advance reports, so a stall (a breakpoint, a minimised window) does not fling the game
    // ahead.
    void SetMaxDelta(float seconds);

    int GetTargetFrameRate() const { return targetFrameRate_; }

    // Seconds to wait before the next frame is due; 0 when it is due already or frames are unpaced.
    double SecondsUntilNextFrame(double now) const;
    // Starts a frame at now and returns the seconds since the previous one, at most the max delta.
    // The first frame reports one target period (1/60 s when unpaced). Due times keep their phase
    // (next = previous due + period) unless the frame is more than a whole period late.
    float Advance(double now);

  private:
    double Period() const;

    int targetFrameRate_ = 60;
    float maxDelta_ = 0.1f;
    bool started_ = false;
    double previous_ = 0.0;
    double nextDue_ = 0.0;
};

}  // namespace dn
