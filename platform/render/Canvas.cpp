/*
 * Maps reference coordinates to window pixels with one scale for both axes and an offset that
 * centres the result. Both setters go through Update, so scale and offset keep in step with the
 * window and mode.
 */
#include "platform/render/Canvas.h"

#include <algorithm>

namespace dn {

Canvas::Canvas(glm::ivec2 windowPixels, CanvasScaling scaling) : window_(windowPixels), scaling_(scaling) {
    SetWindowSize(windowPixels);
}

void Canvas::SetWindowSize(glm::ivec2 pixels) {
    // At least one pixel each way keeps the scale above zero, as ToReference divides by it.
    window_ = glm::max(pixels, glm::ivec2(1));
    Update();
}

void Canvas::SetScaling(CanvasScaling scaling) {
    scaling_ = scaling;
    Update();
}

void Canvas::Update() {
    const glm::vec2 window(window_);
    const glm::vec2 ratio = window / kReferenceSize;
    // With ratios 2 and 1.5 the smaller, 1.5, fits everything.
    scale_ = scaling_ == CanvasScaling::MatchWidth ? ratio.x : std::min(ratio.x, ratio.y);
    offset_ = (window - kReferenceSize * scale_) * 0.5f;
}

glm::vec2 Canvas::ToWindow(glm::vec2 reference) const {
    return offset_ + reference * scale_;
}

glm::vec2 Canvas::ToReference(glm::vec2 window) const {
    return (window - offset_) / scale_;
}

glm::vec4 Canvas::GetVisibleReferenceRect() const {
    const glm::vec2 topLeft = ToReference(glm::vec2(0.0f));
    const glm::vec2 size = glm::vec2(window_) / scale_;
    return {topLeft.x, topLeft.y, size.x, size.y};
}

}  // namespace dn
