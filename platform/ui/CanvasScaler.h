#pragma once
// Maps between window pixels and reference pixels of the 1080 x 1920 canvas. Both spaces have their origin
// at the top left with y down. The renderer draws with it and the app converts touches with it, so what is
// drawn under a finger is what the finger hits.
#include <glm/glm.hpp>

namespace dn {

class CanvasScaler {
  public:
    enum class Mode {
        MatchWidth,  // the reference width fills the window width; centred vertically, may spill or leave
                     // bars
        Fit,  // the whole reference canvas is visible and centred, letterboxed where the aspect differs
    };

    // Window sizes below 1 pixel count as 1.
    explicit CanvasScaler(glm::ivec2 windowPixels = {1080, 1920}, Mode mode = Mode::Fit);

    void SetWindowSize(glm::ivec2 windowPixels);
    void SetMode(Mode mode);
    glm::ivec2 WindowSize() const { return window_; }
    Mode GetMode() const { return mode_; }

    float Scale() const { return scale_; }        // window pixels per reference pixel, always > 0
    glm::vec2 Offset() const { return offset_; }  // window position of the reference origin

    glm::vec2 ToWindow(glm::vec2 reference) const { return offset_ + reference * scale_; }
    glm::vec2 ToReference(glm::vec2 window) const { return (window - offset_) / scale_; }  // exact inverse
    // The part of reference space the window shows, as x, y, width, height. It reaches outside
    // 1080 x 1920 where the aspects differ (bars under Fit, extra height under MatchWidth on tall screens).
    glm::vec4 VisibleReferenceRect() const;

  private:
    void Recompute();

    glm::ivec2 window_;
    Mode mode_;
    float scale_ = 1.f;
    glm::vec2 offset_{0.f};
};

}  // namespace dn
