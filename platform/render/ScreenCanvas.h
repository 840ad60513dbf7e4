#pragma once
// Maps the 1080 x 1920 reference canvas, where the interface is laid out, onto the window's pixels.
// Both spaces have their origin at the top left with y growing down.

#include <glm/glm.hpp>

#include "platform/ui/CanvasScaler.h"

namespace dn {

class ScreenCanvas {
  public:
    static constexpr glm::vec2 kReferenceSize{1080.0f, 1920.0f};

    explicit ScreenCanvas(glm::ivec2 windowPixels = {1080, 1920}) : scaler_(windowPixels) {}

    void SetWindowSize(glm::ivec2 pixels) { scaler_.SetWindowSize(pixels); }  // sizes below 1 count as 1
    // Safe-area insets in window pixels (top, right, bottom, left).
    void SetInsets(glm::vec4 pixels) { scaler_.SetInsets(pixels); }

    glm::ivec2 GetWindowSize() const { return scaler_.WindowSize(); }
    float GetScale() const { return scaler_.Scale(); }  // window pixels per reference pixel

    // Reference pixels to window pixels, and its exact inverse.
    glm::vec2 ToWindow(glm::vec2 reference) const { return scaler_.ToWindow(reference); }
    glm::vec2 ToReference(glm::vec2 window) const { return scaler_.ToReference(window); }
    // The part of reference space the window shows as x, y, width, height; it reaches outside 1080 x 1920
    // where the window's aspect differs, so edge-anchored widgets can follow the real screen edges.
    glm::vec4 GetVisibleReferenceRect() const { return scaler_.VisibleReferenceRect(); }
    // Where the interface lays out on this window (CanvasScaler::Area).
    ScreenArea GetArea() const { return scaler_.Area(); }

  private:
    // The interface's own mapping, so the renderer and the interface cannot disagree on it.
    CanvasScaler scaler_;
};

}  // namespace dn
