/*
 * Derives one scale and one offset from window size and mode, again on each change, so both
 * mappings stay in step.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace dn {

CanvasScaler::CanvasScaler(glm::ivec2 windowPixels, Mode mode) : window_(windowPixels), mode_(mode) {
    Recompute();
}

void CanvasScaler::SetWindowSize(glm::ivec2 windowPixels) {
    window_ = windowPixels;
    Recompute();
}

void CanvasScaler::SetMode(Mode mode) {
    mode_ = mode;
    Recompute();
}

glm::vec4 CanvasScaler::VisibleReferenceRect() const {
    glm::vec2 topLeft = ToReference({0.f, 0.f});
    glm::vec2 size = glm::vec2(window_) / scale_;
    return {topLeft.x, topLeft.y, size.x, size.y};
}

void CanvasScaler::Recompute() {
    // Keeps the scale above zero, since ToReference divides by it.
    window_ = glm::max(window_, glm::ivec2(1));
    glm::vec2 window(window_);
    glm::vec2 ratio = window / Canvas::kReferenceSize;
    // A 1920 x 1920 window has ratios 1.78 and 1: Fit takes 1 and leaves 420 pixels at each side.
    scale_ = mode_ == Mode::Fit ? std::min(ratio.x, ratio.y) : ratio.x;
    offset_ = (window - Canvas::kReferenceSize * scale_) * 0.5f;
}

}  // namespace dn
