#pragma once
// Maps the 1080 x 1920 reference canvas, where the interface is laid out, onto the window's pixels.
// Both spaces have their origin at the top left with y growing down.

#include <cstdint>

#include <glm/glm.hpp>

namespace dn {

enum class CanvasScaling : std::uint8_t {
    MatchWidth,  // reference width fills the window width; centred vertically, may spill past top and bottom
    Fit,         // the whole reference canvas is visible, centred, bars where the aspect differs
};

class ScreenCanvas {
  public:
    static constexpr glm::vec2 kReferenceSize{1080.0f, 1920.0f};

    explicit ScreenCanvas(glm::ivec2 windowPixels = {1080, 1920},
                    CanvasScaling scaling = CanvasScaling::MatchWidth);

    void SetWindowSize(glm::ivec2 pixels);  // sizes below 1 count as 1
    void SetScaling(CanvasScaling scaling);

    glm::ivec2 GetWindowSize() const { return window_; }
    CanvasScaling GetScaling() const { return scaling_; }
    float GetScale() const { return scale_; }  // window pixels per reference pixel

    glm::vec2 ToWindow(glm::vec2 reference) const;  // reference pixels to window pixels
    glm::vec2 ToReference(glm::vec2 window) const;  // exact inverse of ToWindow
    // The part of reference space the window shows as x, y, width, height; it reaches outside 1080 x 1920
    // where the window's aspect differs, so edge-anchored widgets can follow the real screen edges.
    glm::vec4 GetVisibleReferenceRect() const;

  private:
    void Update();

    glm::ivec2 window_;
    CanvasScaling scaling_;
    float scale_ = 1.0f;
    glm::vec2 offset_{0.0f};  // window position of the reference origin
};

}  // namespace dn
