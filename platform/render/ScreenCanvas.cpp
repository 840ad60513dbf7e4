/*
 * Holds one scale and one offset, recomputed by Update after each change of window size or
 * scaling; both directions of the mapping and the visible rectangle are worked out from them.
 */
#include "platform/render/ScreenCanvas.h"

#include <algorithm>

namespace dn {

ScreenCanvas::ScreenCanvas(glm::ivec2 windowPixels, CanvasScaling scaling) : window_(windowPixels), scaling_(scaling) {
    SetWindowSize(windowPixels);
}

void ScreenCanvas::SetWindowSize(glm::ivec2 pixels) {
    // At least one pixel a side keeps scale_ above zero, as ToReference divides by it.
    window_ = glm::max(pixels, glm::ivec2(1));
    Update();
}

void ScreenCanvas::SetScaling(CanvasScaling scaling) {
    scaling_ = scaling;
    Update();
}

void ScreenCanvas::Update() {
    const glm::vec2 window(window_);
    const glm::vec2 ratio = window / kReferenceSize;
    scale_ = scaling_ == CanvasScaling::MatchWidth ? ratio.x : std::min(ratio.x, ratio.y);
    // Splits the leftover evenly: a 1080 x 2400 window gives scale 1 and offset (0, 240).
    offset_ = (window - kReferenceSize * scale_) * 0.5f;
}

glm::vec2 ScreenCanvas::ToWindow(glm::vec2 reference) const {
    return offset_ + reference * scale_;
}

glm::vec2 ScreenCanvas::ToReference(glm::vec2 window) const {
    return (window - offset_) / scale_;
}

glm::vec4 ScreenCanvas::GetVisibleReferenceRect() const {
    const glm::vec2 topLeft = ToReference(glm::vec2(0.0f));
    const glm::vec2 size = glm::vec2(window_) / scale_;
    return {topLeft.x, topLeft.y, size.x, size.y};
}

}  // namespace dn
