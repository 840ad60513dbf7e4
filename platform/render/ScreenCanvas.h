#pragma once
// Maps the 1080 x 1920 reference canvas, where the interface is laid out, onto the window's pixels.
// Both spaces have their origin at the top left with y growing down.

#include <glm/glm.hpp>

#include "platform/ui/CanvasScaler.h"

namespace dn {

// MatchWidth: the reference width fills the window width, centred vertically, and may spill past the top
// and bottom. Fit: the whole reference canvas is visible and centred, with bars where the aspect differs.
using CanvasScaling = CanvasScaler::Mode;

class ScreenCanvas {
  public:
    static constexpr glm::vec2 kReferenceSize{1080.0f, 1920.0f};

    explicit ScreenCanvas(glm::ivec2 windowPixels = {1080, 1920},
                          CanvasScaling scaling = CanvasScaling::MatchWidth)
        : scaler_(windowPixels, scaling) {}

    void SetWindowSize(glm::ivec2 pixels) { scaler_.SetWindowSize(pixels); }  // sizes below 1 count as 1
    void SetScaling(CanvasScaling scaling) { scaler_.SetMode(scaling); }

    glm::ivec2 GetWindowSize() const { return scaler_.WindowSize(); }
    CanvasScaling GetScaling() const { return scaler_.GetMode(); }
    float GetScale() const { return scaler_.Scale(); }  // window pixels per reference pixel

    // Reference pixels to window pixels, and its exact inverse.
    glm::vec2 ToWindow(glm::vec2 reference) const { return scaler_.ToWindow(reference); }
    glm::vec2 ToReference(glm::vec2 window) const { return scaler_.ToReference(window); }
    // The part of reference space the window shows as x, y, width, height; it reaches outside 1080 x 1920
    // where the window's aspect differs, so edge-anchored widgets can follow the real screen edges.
    glm::vec4 GetVisibleReferenceRect() const { return scaler_.VisibleReferenceRect(); }

  private:
    // The interface's own mapping, so the renderer and the interface cannot disagree on it.
    CanvasScaler scaler_;
};

}  // namespace dn
