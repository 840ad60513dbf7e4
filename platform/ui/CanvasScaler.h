#pragma once
// Maps between window pixels and reference pixels of the 1080 x 1920 canvas. Both spaces have their origin
// at the top left with y down. The renderer draws with it and the app converts touches with it, so what is
// drawn under a finger is what the finger hits.
//
// The whole reference canvas is always visible and centred: a taller window adds height above and below it
// (a 9:19.5 phone), a wider one adds width at its sides (a 3:4 tablet). The interface does not letterbox:
// Area() tells it the screen it really has, and edge-anchored elements follow the screen's edges.
#include <glm/glm.hpp>

#include "platform/ui/ScreenArea.h"

namespace dn {

class CanvasScaler {
  public:
    // Window sizes below 1 pixel count as 1.
    explicit CanvasScaler(glm::ivec2 windowPixels = {1080, 1920});

    void SetWindowSize(glm::ivec2 windowPixels);
    // The platform's safe-area insets in window pixels (top, right, bottom, left); negatives count as 0.
    void SetInsets(glm::vec4 insetsPixels);
    glm::ivec2 WindowSize() const { return window_; }

    float Scale() const { return scale_; }        // window pixels per reference pixel, always > 0
    glm::vec2 Offset() const { return offset_; }  // window position of the reference origin

    glm::vec2 ToWindow(glm::vec2 reference) const { return offset_ + reference * scale_; }
    glm::vec2 ToReference(glm::vec2 window) const { return (window - offset_) / scale_; }  // exact inverse
    // The part of reference space the window shows, as x, y, width, height. It contains 1080 x 1920 and
    // reaches outside it where the window's aspect differs.
    glm::vec4 VisibleReferenceRect() const;
    // Where the interface lays out: the visible rect, narrowed to the 1080-wide portrait column when the
    // window is wider than it is tall, and its safe part inside the insets.
    ScreenArea Area() const;

  private:
    void Recompute();

    glm::ivec2 window_;
    glm::vec4 insets_{0.f};
    float scale_ = 1.f;
    glm::vec2 offset_{0.f};
};

}  // namespace dn
