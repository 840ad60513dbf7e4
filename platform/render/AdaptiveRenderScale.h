#pragma once
// Picks the share of the screen's pixels the 3D view renders at, from the time between shown frames, so a
// weak phone holds its frame rate: a run of slow frames steps the scale down, a long calm steps it back up.
// A climb that brings the slow frames back is undone at once and the next try waits twice as long, so the
// scale settles instead of swinging every few seconds. Reads no clock; the caller hands it each interval.

namespace dn {

struct AdaptiveRenderScaleConfig {
    float minScale = 0.5f;
    float maxScale = 1.0f;
    float step = 0.1f;
    double budgetMs = 20.0;      // a frame shown later than this after the last one is slow
    int window = 60;             // frames in which...
    int slowToStepDown = 2;      // ...this many slow ones step the scale down; a lone stall does not
    int calmToStepUp = 120;      // frames without a slow one before a step up is tried
    int longestCalmWait = 1920;  // the wait doubles after a failed climb, up to this
};

class AdaptiveRenderScale {
  public:
    explicit AdaptiveRenderScale(const AdaptiveRenderScaleConfig& config = {});

    // Holds the scale at `scale` (clamped to the config's range) and stops adapting; Adapt() resumes.
    void Fix(float scale);
    void Adapt();
    bool IsFixed() const { return fixed_; }

    // Takes the interval since the previous shown frame and returns the scale for the next one: a multiple
    // of the step within [minScale, maxScale]. Starts at maxScale.
    float OnFrame(double intervalMs);
    float GetScale() const { return scale_; }

  private:
    void SetScale(float scale);

    AdaptiveRenderScaleConfig config_;
    float scale_;
    bool fixed_ = false;
    int framesInWindow_ = 0;
    int slowInWindow_ = 0;
    int calmFrames_ = 0;
    int calmWait_;
    bool climbing_ = false;  // stepped up within the current window
};

}  // namespace dn
