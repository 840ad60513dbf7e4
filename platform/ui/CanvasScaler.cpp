/*
 * Maps window pixels to the canvas's reference units, and derives from the window size and insets
 * the screen, safe and visible rectangles that layouts use.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace dn {

CanvasScaler::CanvasScaler(glm::ivec2 windowPixels) : window_(windowPixels) {
    Recompute();
}

void CanvasScaler::SetWindowSize(glm::ivec2 windowPixels) {
    window_ = windowPixels;
    Recompute();
}

glm::vec4 CanvasScaler::VisibleReferenceRect() const {
    glm::vec2 topLeft = ToReference({0.f, 0.f});
    glm::vec2 size = glm::vec2(window_) / scale_;
    return {topLeft.x, topLeft.y, size.x, size.y};
}

void CanvasScaler::SetInsets(glm::vec4 insetsPixels) {
    insets_ = glm::max(insetsPixels, glm::vec4(0.f));
}

ScreenArea CanvasScaler::Area() const {
    const glm::vec4 visible = VisibleReferenceRect();
    const Rect view{{visible.x, visible.y}, {visible.z, visible.w}};
    Rect screen = view;
    // At 1920 by 1080 the scale is 0.5625, so about 3413 units are visible across and the column
    // takes the middle 1080.
    if (window_.x > window_.y) {
        // A landscape window keeps the portrait layout in a centred column; the world fills the sides.
        const float width = Canvas::kReferenceSize.x;
        screen.position.x += (screen.size.x - width) * 0.5f;
        screen.size.x = width;
    }
    const glm::vec2 lo = screen.Min() + glm::vec2(insets_.w, insets_.x) / scale_;
    const glm::vec2 hi = screen.Max() - glm::vec2(insets_.y, insets_.z) / scale_;
    const glm::vec2 safeLo = glm::clamp(lo, screen.Min(), screen.Max());
    // Clamping to safeLo keeps the size from going negative when insets exceed the screen.
    const glm::vec2 safeHi = glm::clamp(hi, safeLo, screen.Max());
    return ScreenArea{screen, Rect{safeLo, safeHi - safeLo}, view};
}

void CanvasScaler::Recompute() {
    // At least one pixel each way keeps scale_ above zero, since other methods divide by it.
    window_ = glm::max(window_, glm::ivec2(1));
    glm::vec2 window(window_);
    glm::vec2 ratio = window / Canvas::kReferenceSize;
    // The smaller ratio fits the whole reference area: 1080 by 2400 gives scale 1 and offset (0,
    // 240).
    scale_ = std::min(ratio.x, ratio.y);
    offset_ = (window - Canvas::kReferenceSize * scale_) * 0.5f;
}

}  // namespace dn
