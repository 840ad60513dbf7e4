/*
 * Checks the mapping between a 1080 by 1920 reference space and the window it is shown in. Four
 * table rows feed two tests: one compares the scale, two corners and the visible rectangle with
 * expected numbers, the other sends points to the window and back. Two plain tests cover a window
 * without area and a resize of a live canvas.
 */
#include "platform/render/ScreenCanvas.h"

#include <gtest/gtest.h>

namespace dn {
namespace {

struct CanvasCase {
    const char* name;
    glm::ivec2 window;
    float scale;
    glm::vec2 originInWindow;  // where reference (0, 0) lands
    // Held as x, y, width, height: the 1080 by 2400 window shows y from -240 to 2160, so the row
    // says {0, -240, 1080, 2400}.
    glm::vec4 visible;         // reference rectangle the window shows
};

void PrintTo(const CanvasCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasMapping : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(CanvasMapping, MapsReferenceOntoTheWindow) {
    const CanvasCase& c = GetParam();
    const ScreenCanvas canvas(c.window);
    EXPECT_FLOAT_EQ(canvas.GetScale(), c.scale);
    const glm::vec2 origin = canvas.ToWindow({0.0f, 0.0f});
    EXPECT_NEAR(origin.x, c.originInWindow.x, 1e-3f);
    EXPECT_NEAR(origin.y, c.originInWindow.y, 1e-3f);
    const glm::vec2 far = canvas.ToWindow(ScreenCanvas::kReferenceSize);
    EXPECT_NEAR(far.x, c.originInWindow.x + 1080.0f * c.scale, 1e-3f);
    EXPECT_NEAR(far.y, c.originInWindow.y + 1920.0f * c.scale, 1e-3f);
    const glm::vec4 visible = canvas.GetVisibleReferenceRect();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(visible[i], c.visible[i], 1e-2f) << "component " << i;
}

TEST_P(CanvasMapping, ToReferenceUndoesToWindow) {
    const ScreenCanvas canvas(GetParam().window);
    // The last point lies outside the reference area, so clamping on the way to the window would
    // break the round trip.
    for (const glm::vec2 p :
         {glm::vec2(0, 0), glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec2(-50, 2100)}) {
        const glm::vec2 back = canvas.ToReference(canvas.ToWindow(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

// The smaller ratio sets the scale: 1440 by 1920 stays at 1, and the 360 spare pixels split into
// 180 per side.
INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasMapping,
    ::testing::Values(CanvasCase{"Reference", {1080, 1920}, 1.0f, {0, 0}, {0, 0, 1080, 1920}},
                      CanvasCase{"HalfSize", {540, 960}, 0.5f, {0, 0}, {0, 0, 1080, 1920}},
                      CanvasCase{"TallPhoneAddsHeight", {1080, 2400}, 1.0f, {0, 240}, {0, -240, 1080, 2400}},
                      CanvasCase{"TabletAddsWidth", {1440, 1920}, 1.0f, {180, 0}, {-180, 0, 1440, 1920}}),
    [](const ::testing::TestParamInfo<CanvasCase>& info) { return info.param.name; });

TEST(ScreenCanvas, EmptyWindowCountsAsOnePixel) {
    ScreenCanvas canvas({0, -5});
    EXPECT_EQ(canvas.GetWindowSize(), glm::ivec2(1, 1));
    EXPECT_GT(canvas.GetScale(), 0.0f);
}

TEST(ScreenCanvas, FollowsResize) {
    ScreenCanvas canvas({540, 960});
    // Both checked values change here: 540 by 960 gave scale 0.5 and offset 0.
    canvas.SetWindowSize({1440, 1920});
    EXPECT_FLOAT_EQ(canvas.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(canvas.ToWindow({0, 0}).x, 180.0f);
}

}  // namespace
}  // namespace dn
