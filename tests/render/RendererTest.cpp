/*
 * Draws small scenes into a real window and judges them by the captured pixels and by the
 * renderer's own counters. A typical test fills the fixture's frame, calls DrawAndCapture, and
 * finds the pixels to look at by projecting world points through the camera or by mapping
 * interface positions through the canvas. The frame lives as long as the test, so a second draw
 * sees what the first left in it unless the test changes it. GetStats speaks of the latest Draw
 * and has to be read before the next one. Tests on the fixture skip when no window can be opened;
 * the few that need no context use plain TEST.
 */
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/CameraProjection.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TempDir.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace dn {
namespace {

using test::ColorDistance;
using test::CountPixels;

// The scale is applied before the translation, so position stays the cube's centre whatever its
// size. The face towards the camera lies half a size nearer: a cube of 1.5 at z 0 shows its front
// at z -0.75, which is where the tests aim.
MeshInstance Cube(glm::vec3 position, glm::vec4 color, float size = 1.0f) {
    MeshInstance m;
    m.model = glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(size));
    m.color = color;
    return m;
}

// The rect is x, y, width and height in reference pixels, with 1080 x 1920 covering the screen and
// y running down. The other members keep their defaults.
UiRect Rect(glm::vec4 rect, glm::vec4 color) {
    UiRect r;
    r.rect = rect;
    r.color = color;
    return r;
}

// One channel stands far above the other two, so tests can tell these colours apart by channel
// differences even though lighting changes the exact values.
constexpr glm::vec4 kRed{0.9f, 0.12f, 0.1f, 1.0f};
constexpr glm::vec4 kGreen{0.15f, 0.85f, 0.2f, 1.0f};
constexpr glm::vec4 kBlue{0.12f, 0.3f, 0.95f, 1.0f};
constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// A 540 x 960 window and a camera ten units in front of the origin, looking at it.
class RendererTest : public ::testing::Test {
  protected:
    // The window comes first because Init fails without a current context. A missing context skips
    // the test, while a renderer that cannot start in a good one fails it.
    void SetUp() override {
        if (!window.Open({.msaaSamples = 0})) GTEST_SKIP() << test::kNoGlContext;
        ASSERT_TRUE(renderer.Init());
        frame.camera.position = {0.0f, 0.0f, -10.0f};
    }

    // Captures straight after the draw, so the picture and the counters in GetStats belong to the
    // same frame.
    Screenshot DrawAndCapture() {
        renderer.Draw(frame, window.GetCanvas());
        return Screenshot::Capture(window.GetDrawableSize());
    }

    // For a point behind the camera there is no pixel; the test is marked failed and goes on with
    // (0, 0) rather than reading an empty optional.
    glm::ivec2 PixelOf(glm::vec3 world) const {
        const auto at = CameraProjection(frame.camera, window.GetCanvas()).WorldToWindow(world);
        EXPECT_TRUE(at) << "point behind the camera";
        return at ? glm::ivec2(*at) : glm::ivec2(0);
    }

    // The window is half the reference size, so reference (150, 150) lands on pixel (75, 75).
    glm::ivec2 PixelOfReference(glm::vec2 reference) const {
        return glm::ivec2(window.GetCanvas().ToWindow(reference));
    }

    // A black screen-wide panel first, so interface tests know what lies beneath.
    void BlackBackdrop() { frame.ui.push_back(Rect({0, 0, 1080, 1920}, kBlack)); }

    // Declared before the renderer so that it is destroyed after it: members go in reverse order,
    // and the renderer's destructor still finds the window there.
    Window window;
    Renderer renderer;
    RenderFrame frame;
};

TEST_F(RendererTest, CubesShowTheirColoursWhereTheyProject) {
    frame.meshes = {Cube({-2.5f, 0, 0}, kRed, 1.5f), Cube({0, 0, 0}, kGreen, 1.5f),
                    Cube({2.5f, 0, 0}, kBlue, 1.5f)};
    const Screenshot shot = DrawAndCapture();
    ASSERT_EQ(shot.GetWidth(), 540);
    ASSERT_EQ(shot.GetHeight(), 960);

    // The camera stands at z -10 and looks towards +z, so the centre of each front face is at z 0
    // - 1.5 / 2 = -0.75. Aiming at the cube's centre instead would give another pixel for the
    // cubes off the axis.
    const glm::u8vec4 red = shot.GetPixel(PixelOf({-2.5f, 0, -0.75f}).x, PixelOf({-2.5f, 0, -0.75f}).y);
    const glm::u8vec4 green = shot.GetPixel(PixelOf({0, 0, -0.75f}).x, PixelOf({0, 0, -0.75f}).y);
    const glm::u8vec4 blue = shot.GetPixel(PixelOf({2.5f, 0, -0.75f}).x, PixelOf({2.5f, 0, -0.75f}).y);
    EXPECT_GT(red.r, red.g + 80);
    EXPECT_GT(red.r, red.b + 80);
    EXPECT_GT(green.g, green.r + 80);
    EXPECT_GT(green.g, green.b + 80);
    EXPECT_GT(blue.b, blue.r + 80);
    // The margin over green is smaller here because kBlue itself holds 0.3 of green.
    EXPECT_GT(blue.b, blue.g + 40);

    const glm::u8vec4 sky = shot.GetPixel(270, 20);
    EXPECT_GT(sky.b, sky.r) << "the sky is blue";
    for (const glm::u8vec4 cube : {red, green, blue}) EXPECT_GT(ColorDistance(cube, sky), 60);
    EXPECT_EQ(renderer.GetStats().instancesDrawn, 3);
    EXPECT_EQ(renderer.GetStats().drawCalls, 2) << "the sky and one instanced draw for the three cubes";
}

// The frame holds nothing, so each pixel is sky. The camera looks level, which puts the horizon at
// the middle row, 480 of 960, and the highest sky in view at row 0.
TEST_F(RendererTest, SkyIsAGradientFromHorizonToZenith) {
    const Screenshot shot = DrawAndCapture();
    const glm::u8vec4 top = shot.GetPixel(270, 0);
    const glm::u8vec4 horizon = shot.GetPixel(270, 480);
    EXPECT_GT(ColorDistance(top, horizon), 25);
    EXPECT_GT(horizon.r + horizon.g + horizon.b, top.r + top.g + top.b) << "paler towards the horizon";
}

TEST_F(RendererTest, FogPullsFarMeshesTowardsTheHorizon) {
    // Two red cubes of the same size on screen: one near, one far beyond the fog's start.
    frame.atmosphere.fogStart = 20.0f;
    // Measured from the eye at z -10, the near cube's front is 9.75 away, short of the fog's
    // start, and the far one's is 107.25 away, past its end. Their sizes on screen match: 0.5 /
    // 9.75 and 5.5 / 107.25 are both about 0.051.
    frame.atmosphere.fogEnd = 100.0f;
    frame.meshes = {Cube({-0.6f, 0, 0}, kRed, 0.5f), Cube({6.0f, 0, 100.0f}, kRed, 5.5f)};
    const Screenshot shot = DrawAndCapture();
    const glm::ivec2 nearAt = PixelOf({-0.6f, 0, -0.25f});
    const glm::ivec2 farAt = PixelOf({6.0f, 0, 97.25f});
    // Distant meshes fade to the horizon's colour, turned here from 0..1 into bytes. The far cube
    // must be closer to it than the near one by more than 60.
    const glm::u8vec4 fog = glm::u8vec4(glm::round(frame.atmosphere.skyHorizon * 255.0f), 255);
    EXPECT_LT(ColorDistance(shot.GetPixel(farAt.x, farAt.y), fog),
              ColorDistance(shot.GetPixel(nearAt.x, nearAt.y), fog) - 60);
}

struct CullCase {
    const char* name;
    glm::vec3 position;
    float size;
    bool drawn;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const CullCase& c, std::ostream* os) {
    *os << c.name;
}

class RendererCulling : public RendererTest, public ::testing::WithParamInterface<CullCase> {};

// Each case submits one cube, so the counters can only be 0 or 1. instancesSubmitted counts it
// before culling, which is why it is 1 even for a cube that is thrown away.
TEST_P(RendererCulling, DrawsOnlyWhatTheCameraCanSee) {
    frame.camera.farPlane = 200.0f;
    frame.meshes = {Cube(GetParam().position, kRed, GetParam().size)};
    renderer.Draw(frame, window.GetCanvas());
    const RenderStats& stats = renderer.GetStats();
    EXPECT_EQ(stats.instancesSubmitted, 1);
    // A cube round the eye is in view but shows none of its faces, so it counts as hidden.
    EXPECT_EQ(stats.instancesDrawn + stats.cubesHidden, GetParam().drawn ? 1 : 0);
}

// The cases sit near the edges of the view. JustBehindTheCamera spans z -12 to -11 with the eye at
// -10. BeyondTheFarPlane starts 209.5 from the eye against a far plane of 200.
// CentreOutsideButReachingIn has its centre at x 9 but reaches in to x 3, so a test of centres
// alone would lose it. The names become part of the test names and must stay unique, made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Instances, RendererCulling,
                         ::testing::Values(CullCase{"InFront", {0, 0, 0}, 1, true},
                                           CullCase{"BehindTheCamera", {0, 0, -20}, 1, false},
                                           CullCase{"JustBehindTheCamera", {0, 0, -11.5f}, 1, false},
                                           CullCase{"BeyondTheFarPlane", {0, 0, 200}, 1, false},
                                           CullCase{"FarToTheSide", {40, 0, 0}, 1, false},
                                           CullCase{"FarAboveTheView", {0, 30, 0}, 1, false},
                                           CullCase{"CentreOutsideButReachingIn", {9, 0, 0}, 12, true},
                                           CullCase{"AroundTheCamera", {0, 0, -10}, 3, true}),
                         [](const ::testing::TestParamInfo<CullCase>& info) { return info.param.name; });

// The column is 5 wide and 400 deep, down to y -399, while the camera looks at its top. Fewer than
// 200 instances drawn means that less than a tenth of the 2000 got through.
TEST_F(RendererTest, TallColumnDrawsOnlyTheRowsInView) {
    for (int row = 0; row < 400; ++row) {
        for (int column = 0; column < 5; ++column)
            frame.meshes.push_back(Cube({column - 2.0f, -row * 1.0f, 0}, kGreen));
    }
    renderer.Draw(frame, window.GetCanvas());
    const RenderStats& stats = renderer.GetStats();
    EXPECT_EQ(stats.instancesSubmitted, 2000);
    EXPECT_GT(stats.instancesDrawn, 0);
    EXPECT_LT(stats.instancesDrawn, 200);
}

// A 3 x 3 x 3 block of packed pieces down and to the left of the eye, which sees its front, top and right.
std::vector<MeshInstance> PackedBlock(glm::vec3 stretch) {
    std::vector<MeshInstance> block;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) {
                // Centres are half a unit apart and the pieces half a unit wide, so neighbours
                // touch exactly. The block fills -1.75 to -0.25 in x and y and -0.25 to 1.25 in z.
                // The middle row of the top layer is red, which makes a face drawn in the wrong
                // place or left out show up in the picture.
                MeshInstance piece =
                    Cube(glm::vec3(x - 3, y - 3, z) * 0.5f, x == 1 && y == 2 ? kRed : kGreen, 0.5f);
                // Scaling on the right of the matrix stretches a piece about its own centre, so
                // the centres stay put and just the size changes.
                piece.model = glm::scale(piece.model, stretch);
                block.push_back(piece);
            }
    return block;
}

TEST_F(RendererTest, PackedCubesDrawOnlyTheFacesInSightAndLookTheSame) {
    frame.meshes = PackedBlock(glm::vec3(1.0f));
    const Screenshot packed = DrawAndCapture();
    const RenderStats stats = renderer.GetStats();
    // Of the 27 pieces, 1 corner shows three faces, 6 along the edges show two and 12 show one: 3
    // + 12 + 12 = 27 faces on 19 pieces, which leaves 8 with none in sight.
    EXPECT_EQ(stats.facesDrawn, 27) << "nine faces on each of the three sides in sight";
    EXPECT_EQ(stats.instancesDrawn, 19);
    EXPECT_EQ(stats.cubesHidden, 8) << "the 2 x 2 x 2 cubes away from those sides";

    // Stretched by a ten-thousandth the cubes no longer pack, so every one is drawn whole.
    frame.meshes = PackedBlock({1.0f, 1.0f, 1.0002f});
    const Screenshot whole = DrawAndCapture();
    // facesDrawn counts faces drawn singly, so it drops to 0 once the cubes are drawn whole.
    EXPECT_EQ(renderer.GetStats().facesDrawn, 0);
    EXPECT_EQ(renderer.GetStats().instancesDrawn, 27);

    // Two opposite corners of the block's front side, each 0.05 outside it. World y runs up and
    // screen y down, so min and abs below turn them into a top-left corner and a positive size.
    const glm::ivec2 a = PixelOf({-1.8f, -1.8f, -0.25f});
    const glm::ivec2 b = PixelOf({-0.2f, -0.2f, -0.25f});
    const glm::ivec2 corner = glm::min(a, b);
    const glm::ivec2 box = glm::abs(b - a);
    // Without a box of a fair size the quarter and the two-hundredth below would mean little, and
    // an empty box would make the comparison pointless.
    ASSERT_GT(box.x * box.y, 1000);
    int changed = 0, inked = 0;
    for (int y = corner.y; y < corner.y + box.y; ++y) {
        for (int x = corner.x; x < corner.x + box.x; ++x) {
            // A difference of up to 10 in a channel is let pass, since the second block is
            // stretched by a hair and its edges may fall slightly differently.
            changed += ColorDistance(packed.GetPixel(x, y), whole.GetPixel(x, y)) > 10;
            inked += packed.GetPixel(x, y).g > 100;
        }
    }
    EXPECT_GT(inked, box.x * box.y / 4) << "the block is in the box";
    EXPECT_LT(changed, box.x * box.y / 200) << "faces left out are never seen";
}

TEST_F(RendererTest, OutlineSurroundsOnlyFlaggedInstances) {
    // Magenta is far from the green of the cubes, so isOutline cannot mistake their faces for the
    // outline.
    frame.outline.color = {1.0f, 0.0f, 1.0f, 1.0f};
    MeshInstance flagged = Cube({-2.0f, 0, 0}, kGreen);
    flagged.outline = true;
    frame.meshes = {flagged, Cube({2.0f, 0, 0}, kGreen)};
    const Screenshot shot = DrawAndCapture();
    const auto isOutline = [](glm::u8vec4 p) { return p.r > 200 && p.g < 60 && p.b > 200; };
    // Just outside each cube's left edge, at mid height.
    const glm::ivec2 flaggedEdge = PixelOf({-2.5f, 0, -0.5f});
    // Both cubes are 1 wide, so the left edges are at -2 - 0.5 = -2.5 and 2 - 0.5 = 1.5. The 4 x 4
    // boxes below end at the edge's pixel and so lie on the side where a hull would stick out.
    const glm::ivec2 plainEdge = PixelOf({1.5f, 0, -0.5f});
    EXPECT_GT(CountPixels(shot, flaggedEdge - glm::ivec2(4, 2), {4, 4}, isOutline), 4);
    EXPECT_EQ(CountPixels(shot, plainEdge - glm::ivec2(4, 2), {4, 4}, isOutline), 0);
    EXPECT_FALSE(isOutline(shot.GetPixel(PixelOf({-2.0f, 0, -0.5f}).x, PixelOf({-2.0f, 0, -0.5f}).y)))
        << "the hull stays behind the cube's own faces";
    EXPECT_EQ(renderer.GetStats().outlinesDrawn, 1);
}

TEST_F(RendererTest, BillboardsGlowWhereTheyStand) {
    Billboard spark;
    spark.position = {0, 0, 0};
    spark.size = 2.0f;
    spark.color = {1.0f, 0.55f, 0.05f, 1.0f};
    frame.billboards = {spark};
    const Screenshot shot = DrawAndCapture();
    // The spark stands at the origin, which the camera looks straight at, so its centre is the
    // middle pixel of the 540 x 960 window.
    const glm::u8vec4 centre = shot.GetPixel(270, 480);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.b, 100);
    EXPECT_EQ(renderer.GetStats().billboardsDrawn, 1);
}

TEST_F(RendererTest, WorldLabelsShowAndHideBehindMeshes) {
    frame.meshes = {Cube({0, 0, 5}, {0.1f, 0.1f, 0.3f, 1.0f}, 30.0f)};
    WorldText label;
    label.text = "$25";
    label.position = {0, 0, 0};
    label.height = 2.0f;
    label.color = {1.0f, 1.0f, 1.0f, 1.0f};
    frame.labels = {label};
    const auto bright = [](glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    // The top-left corner of a box round the label at the label's own depth. CountPixels needs a
    // positive size, hence the corner with the smaller x and the larger y first.
    const glm::ivec2 around = PixelOf({-2.5f, 1.5f, 0});
    const glm::ivec2 size = PixelOf({2.5f, -1.5f, 0}) - around;
    EXPECT_GT(CountPixels(DrawAndCapture(), around, size, bright), 200);
    EXPECT_EQ(renderer.GetStats().labelsDrawn, 1);

    // The new cube fills z -6 to 0, between the eye and the label. It is added to the same frame,
    // so nothing else differs from the draw above.
    frame.meshes.push_back(Cube({0, 0, -3}, {0.1f, 0.1f, 0.3f, 1.0f}, 6.0f));
    EXPECT_EQ(CountPixels(DrawAndCapture(), around, size, bright), 0) << "the cube in front hides the label";
}

// A label on top of the scene stays whole where a mesh stands in front of it, as the depth scale beside the
// shaft must whatever the pen passes in front of it.
TEST_F(RendererTest, ALabelOnTopShowsThroughWhatStandsInFront) {
    frame.meshes = {Cube({0, 0, 5}, {0.1f, 0.1f, 0.3f, 1.0f}, 30.0f),
                    Cube({0, 0, -3}, {0.1f, 0.1f, 0.3f, 1.0f}, 6.0f)};
    WorldText label;
    label.text = "$25";
    label.height = 2.0f;
    label.color = {1.0f, 1.0f, 1.0f, 1.0f};
    label.onTop = true;
    WorldText hidden = label;
    hidden.onTop = false;
    hidden.position = {0, -3.0f, 0};
    // Both kinds of label share one frame, so the choice to ignore depth has to be made for each
    // label and must not carry over to the other.
    frame.labels = {hidden, label};
    const auto bright = [](glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    const glm::ivec2 around = PixelOf({-2.5f, 1.2f, 0});
    const glm::ivec2 size = PixelOf({2.5f, -1.2f, 0}) - around;
    const Screenshot shot = DrawAndCapture();
    EXPECT_GT(CountPixels(shot, around, size, bright), 200) << "the label on top";
    // This box runs from y -1.8 to -4.2 round the hidden label at -3, and the first one stops at
    // -1.2, so the ink of the label on top is not counted here.
    const glm::ivec2 below = PixelOf({-2.5f, -1.8f, 0});
    EXPECT_EQ(CountPixels(shot, below, PixelOf({2.5f, -4.2f, 0}) - below, bright), 0)
        << "the other label stays hidden behind the cube";
    // labelsDrawn counts labels sent to be drawn; the one that depth hides completely is still
    // among them.
    EXPECT_EQ(renderer.GetStats().labelsDrawn, 2);
}

// How a surface takes the light: each look changes the picture the way its name says, and only where it is
// asked for.
TEST_F(RendererTest, GlossGlowShadowAndVignetteEachChangeOnlyTheirOwnPart) {
    const glm::vec4 grey{0.45f, 0.45f, 0.5f, 1.0f};
    MeshInstance ball;
    ball.mesh = MeshKind::Sphere;
    ball.model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 2.0f, 0)), glm::vec3(2.5f));
    ball.color = grey;
    const MeshInstance floor = Cube({0, -2.0f, 0}, grey, 2.5f);
    frame.meshes = {ball, floor};
    const glm::ivec2 ballMin = PixelOf({-1.25f, 3.25f, -1.25f});
    const glm::ivec2 ballSize = PixelOf({1.25f, 0.75f, -1.25f}) - ballMin;
    const glm::ivec2 floorAt = PixelOf({0, -2.0f, -1.25f});
    // Takes the largest sum of the three channels in the box round the ball, so the test need not
    // know where on the ball a highlight falls.
    const auto brightest = [&](const Screenshot& shot) {
        int best = 0;
        for (int y = ballMin.y; y < ballMin.y + ballSize.y; ++y) {
            for (int x = ballMin.x; x < ballMin.x + ballSize.x; ++x) {
                const glm::u8vec4 p = shot.GetPixel(x, y);
                best = std::max(best, p.r + p.g + p.b);
            }
        }
        return best;
    };
    const auto sum = [](glm::u8vec4 p) { return p.r + p.g + p.b; };
    const Screenshot plain = DrawAndCapture();
    const int plainBall = brightest(plain);
    const int plainFloor = sum(plain.GetPixel(floorAt.x, floorAt.y));
    const int plainCorner = sum(plain.GetPixel(2, 2));

    frame.meshes[0].look.gloss = 1.0f;
    const Screenshot glossy = DrawAndCapture();
    EXPECT_GT(brightest(glossy), plainBall + 60) << "a highlight on the polished ball";
    EXPECT_EQ(sum(glossy.GetPixel(floorAt.x, floorAt.y)), plainFloor) << "the matte floor is as it was";

    frame.meshes[0].look = {};
    frame.meshes[1].look.glow = 1.0f;
    const Screenshot glowing = DrawAndCapture();
    EXPECT_GT(sum(glowing.GetPixel(floorAt.x, floorAt.y)), plainFloor + 90) << "the floor lights itself";
    EXPECT_EQ(brightest(glowing), plainBall);

    frame.meshes[1].look = {};
    // The shadow hangs from a point at y 0, between the two: the floor's pixel is 2 below it,
    // while the ball's lowest point is 0.75 above.
    frame.contactShadow = {glm::vec3(0, 0.0f, 0), 4.0f, 4.0f, 0.6f};
    const Screenshot shadowed = DrawAndCapture();
    EXPECT_LT(sum(shadowed.GetPixel(floorAt.x, floorAt.y)), plainFloor - 40) << "the floor below is darker";
    EXPECT_EQ(brightest(shadowed), plainBall) << "nothing above the point is shadowed";

    frame.contactShadow = {};
    frame.atmosphere.vignette = 1.0f;
    frame.meshes.push_back(Cube({0, 0, 50.0f}, grey, 60.0f));  // a wall behind, filling the screen
    const Screenshot edges = DrawAndCapture();
    // The wall changed what the corners show, so the first plain picture no longer serves for
    // comparison. The same scene is drawn again without the vignette instead.
    frame.atmosphere.vignette = 0.0f;
    const Screenshot flat = DrawAndCapture();
    EXPECT_LT(sum(edges.GetPixel(2, 2)), sum(flat.GetPixel(2, 2)) - 60) << "the corners darken";
    // The middle pixel shows the wall through the gap between ball and floor. A sum of three
    // channels may differ by 3, about one step in each.
    EXPECT_LE(std::abs(sum(edges.GetPixel(270, 480)) - sum(flat.GetPixel(270, 480))), 3)
        << "the middle stays";
    EXPECT_NE(plainCorner, 0);
}

// A label never shows under a solid interface shape, only under a see-through one, and one that would
// cross a side edge is moved in whole.
TEST_F(RendererTest, WorldLabelsKeepClearOfTheInterfaceAndInsideTheScreen) {
    WorldText label;
    label.text = "$25";
    label.position = {0, 0, 0};
    label.height = 1.0f;
    label.color = {1.0f, 1.0f, 1.0f, 1.0f};
    frame.labels = {label};
    const glm::ivec2 centre = PixelOf({0, 0, 0});
    // Dividing by the canvas scale turns window pixels back into the reference pixels that
    // interface rects use: at a scale of 0.5, pixel 270 is 540.
    const glm::vec2 at = glm::vec2(centre) / window.GetCanvas().GetScale();  // reference pixels
    // An alpha of 0.6 still counts as solid and 0.3 does not, so the limit lies somewhere between
    // them.
    struct Case {
        float alpha;
        int drawn;
    } covers[] = {{1.0f, 0}, {0.6f, 0}, {0.3f, 1}};
    for (const Case& c : covers) {
        // The list is replaced on each pass, so the panels do not pile up. Each one is 40 x 40 and
        // centred on the label's own centre.
        frame.ui = {Rect({at.x - 20.f, at.y - 20.f, 40.f, 40.f}, {0.1f, 0.1f, 0.1f, c.alpha})};
        DrawAndCapture();
        EXPECT_EQ(renderer.GetStats().labelsDrawn, c.drawn) << "under a panel of alpha " << c.alpha;
    }
    // The same alpha of 0.6 that hid the label under a small panel must not hide it here, so the
    // rule depends on how much of the screen the shape covers as well as on its alpha.
    frame.ui = {Rect({0.f, 0.f, 1080.f, 1920.f}, {0.f, 0.f, 0.f, 0.6f})};
    DrawAndCapture();
    EXPECT_EQ(renderer.GetStats().labelsDrawn, 1) << "a screen-wide dimmer lets the scene show";

    // The label's white, brighter than any of the sky behind it.
    const auto bright = [](glm::u8vec4 p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    // Returns the first and last column holding a bright pixel. With none it gives the shot's
    // width and -1, so a second value of -1 means that nothing was found.
    const auto span = [&](const Screenshot& shot) {
        int lo = shot.GetWidth(), hi = -1;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                if (bright(shot.GetPixel(x, y))) lo = std::min(lo, x), hi = std::max(hi, x);
        return glm::ivec2(lo, hi);
    };
    frame.ui.clear();
    const glm::ivec2 whole = span(DrawAndCapture());
    ASSERT_GT(whole.y, whole.x);
    // If some sky passed as bright the span would be far wider than a short label, and the
    // comparisons of width below would be worthless.
    ASSERT_LT(whole.y - whole.x, window.GetDrawableSize().x / 2) << "only the label is that bright";
    // Put the label's centre on the left edge of the window: half of it would be off screen.
    const float leftward = PixelOf({1, 0, 0}).x < centre.x ? 1.f : -1.f;
    // Walks in quarter units until the label's centre projects to column 0 or beyond; leftward
    // holds the sign of world x that moves left on the screen.
    float x = 0.f;
    while (PixelOf({x, 0, 0}).x > 0) x += 0.25f * leftward;
    frame.labels[0].position = {x, 0, 0};
    const glm::ivec2 moved = span(DrawAndCapture());
    EXPECT_EQ(renderer.GetStats().labelsDrawn, 1);
    EXPECT_LE(moved.x, 10) << "the label starts at the edge (its first glyph's side bearing in)";
    EXPECT_NEAR(moved.y - moved.x, whole.y - whole.x, 3) << "and is whole";

    // Wholly off the screen, it stays out of sight.
    while (PixelOf({x, 0, 0}).x > -PixelOf({0, 0, 0}).x) x += 0.25f * leftward;
    // The centre is now at least 270 pixels left of the edge. The label was under 270 wide, so its
    // right end is more than 130 pixels away: it must be left out, not pulled in like the one that
    // crossed the edge.
    frame.labels[0].position = {x, 0, 0};
    const glm::ivec2 gone = span(DrawAndCapture());
    EXPECT_EQ(gone.y, -1) << "nothing bright on screen, found " << gone.x << ".." << gone.y
                          << " with the centre at " << PixelOf({x, 0, 0}).x;
}

TEST_F(RendererTest, InterfaceDrawsInListOrderWithExactColours) {
    frame.ui = {Rect({100, 100, 400, 400}, {0.2f, 0.4f, 0.8f, 1.0f}),
                Rect({300, 300, 400, 400}, {1.0f, 0.8f, 0.0f, 1.0f})};
    const Screenshot shot = DrawAndCapture();
    // Reference (150, 150) lies in the first rect alone, while (400, 400) lies in both, as they
    // share 300 to 500 each way.
    const glm::ivec2 first = PixelOfReference({150, 150});
    const glm::ivec2 overlap = PixelOfReference({400, 400});
    // The colours come out as 0.2, 0.4 and 0.8 of 255, that is 51, 102 and 204, with a step
    // allowed for rounding. Lighting or fog on the interface would break this.
    EXPECT_LE(ColorDistance(shot.GetPixel(first.x, first.y), {51, 102, 204, 255}), 1);
    EXPECT_LE(ColorDistance(shot.GetPixel(overlap.x, overlap.y), {255, 204, 0, 255}), 1)
        << "later draws on top";
    EXPECT_EQ(renderer.GetStats().uiQuads, 2);
}

TEST_F(RendererTest, TranslucentRectsBlendOverWhatIsBeneath) {
    BlackBackdrop();
    frame.ui.push_back(Rect({0, 0, 1080, 1920}, {1.0f, 1.0f, 1.0f, 0.5f}));
    const glm::u8vec4 p = DrawAndCapture().GetPixel(270, 480);
    // Half of white over black is 127.5.
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_EQ(p.a, 255) << "screenshots are opaque";
}

// The two points are shares of the rect, with y running down, so y 0.75 is in its lower half.
struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    glm::vec2 filledAt;  // 0..1 across the rect
    glm::vec2 emptyAt;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class RendererFill : public RendererTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(RendererFill, ShowsTheFilledShareOnly) {
    const glm::vec4 box(200, 400, 600, 600);
    BlackBackdrop();
    UiRect bar = Rect(box, {1.0f, 1.0f, 1.0f, 1.0f});
    bar.fillMethod = GetParam().method;
    bar.fillAmount = GetParam().amount;
    frame.ui.push_back(bar);
    const Screenshot shot = DrawAndCapture();
    // Share (0.25, 0.5) of this box is reference (200 + 150, 400 + 300) = (350, 700), pixel (175,
    // 350).
    const auto at = [&](glm::vec2 share) {
        const glm::ivec2 p = PixelOfReference(glm::vec2(box.x, box.y) + share * glm::vec2(box.z, box.w));
        return shot.GetPixel(p.x, p.y);
    };
    EXPECT_GT(at(GetParam().filledAt).r, 240);
    EXPECT_LT(at(GetParam().emptyAt).r, 15);
}

// The radial sweep starts at the top and runs clockwise. A quarter fills the upper right, so (0.7,
// 0.3) is lit and (0.3, 0.7) is not. At 0.6 it reaches 216 degrees: (0.4, 0.7) lies at about 207
// and is lit, (0.3, 0.3) at 315 is not. At 1 the lit point lies just under the top edge, where the
// sweep begins and ends, and since no part of the rect is empty the dark point is taken outside
// it, at x -0.1.
INSTANTIATE_TEST_SUITE_P(
    Methods, RendererFill,
    ::testing::Values(
        FillCase{"HorizontalFromTheLeft", FillMethod::Horizontal, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        FillCase{"VerticalFromTheBottom", FillMethod::Vertical, 0.5f, {0.5f, 0.75f}, {0.5f, 0.25f}},
        FillCase{"RadialClockwiseFromTheTop", FillMethod::Radial, 0.25f, {0.7f, 0.3f}, {0.3f, 0.7f}},
        FillCase{"RadialPastHalf", FillMethod::Radial, 0.6f, {0.4f, 0.7f}, {0.3f, 0.3f}},
        FillCase{"RadialFullLeavesNoSeam", FillMethod::Radial, 1.0f, {0.5f, 0.05f}, {-0.1f, 0.5f}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

TEST_F(RendererTest, EmptyFillShowsNothing) {
    BlackBackdrop();
    UiRect bar = Rect({200, 400, 600, 600}, {1.0f, 1.0f, 1.0f, 1.0f});
    bar.fillAmount = 0.0f;
    frame.ui.push_back(bar);
    // The backdrop is pure black and covers the window, so a single pixel with some red in it
    // would come from the bar.
    EXPECT_EQ(CountPixels(DrawAndCapture(), {0, 0}, {540, 960}, [](glm::u8vec4 p) { return p.r > 0; }), 0);
}

TEST_F(RendererTest, RoundedCornersLeaveTheCornerClear) {
    BlackBackdrop();
    UiRect panel = Rect({200, 400, 600, 400}, {1.0f, 1.0f, 1.0f, 1.0f});
    panel.cornerRadius = 120.0f;
    frame.ui.push_back(panel);
    const Screenshot shot = DrawAndCapture();
    // The arc's centre is at (200 + 120, 400 + 120) = (320, 520). The point (210, 410) is about
    // 156 from it, outside the radius of 120, while (500, 410) is as near the top edge but on its
    // straight part.
    const glm::ivec2 corner = PixelOfReference({210, 410});
    const glm::ivec2 edge = PixelOfReference({500, 410});
    EXPECT_LT(shot.GetPixel(corner.x, corner.y).r, 15);
    EXPECT_GT(shot.GetPixel(edge.x, edge.y).r, 240);
}

TEST_F(RendererTest, ShadowAndLipDarkenBelowAPanel) {
    frame.ui.push_back(Rect({0, 0, 1080, 1920}, {1.0f, 1.0f, 1.0f, 1.0f}));
    UiRect button = Rect({300, 600, 480, 200}, {0.2f, 0.8f, 0.3f, 1.0f});
    button.shadow = true;
    button.raised = true;
    frame.ui.push_back(button);
    const Screenshot shot = DrawAndCapture();
    // The button ends at y 800. The lip is looked for 6 below that, the shadow 26 below, and at
    // 1000 the white backdrop must be untouched.
    const glm::ivec2 lip = PixelOfReference({540, 806});
    const glm::ivec2 shadow = PixelOfReference({540, 826});
    const glm::ivec2 clear = PixelOfReference({540, 1000});
    // The button's green is 0.8 * 255 = 204, so the lip has to be under about 163. The next check
    // keeps it green, not merely dark like a shadow.
    EXPECT_LT(shot.GetPixel(lip.x, lip.y).g, 204 * 0.8) << "the lip is a darker green";
    EXPECT_GT(shot.GetPixel(lip.x, lip.y).g, shot.GetPixel(lip.x, lip.y).r + 40);
    EXPECT_LT(shot.GetPixel(shadow.x, shadow.y).r, 245);
    EXPECT_GE(shot.GetPixel(clear.x, clear.y).r, 254);
}

TEST_F(RendererTest, SpritesDrawTheirShapes) {
    BlackBackdrop();
    for (const char* name : {"circle", "coin", "hand", "star", "heart", "gear", "arrow", "ring", "triangle",
                             "hexagon", "drop", "gem"}) {
        // Keeps the backdrop and drops the sprite of the pass before, which would otherwise still
        // show beneath this one.
        frame.ui.resize(1);
        UiRect sprite = Rect({340, 760, 400, 400}, {1.0f, 0.85f, 0.2f, 1.0f});
        sprite.sprite = name;
        frame.ui.push_back(sprite);
        const Screenshot shot = DrawAndCapture();
        // The 400 x 400 reference rect is 200 x 200 pixels. Between 4000 and 40000 of them must be
        // lit: fewer would be a nearly empty image, and the full number a plain square.
        const int lit = CountPixels(shot, PixelOfReference({340, 760}), {200, 200},
                                    [](glm::u8vec4 p) { return p.r > 60; });
        EXPECT_GT(lit, 200 * 200 / 10) << name;
        EXPECT_LT(lit, 200 * 200) << name << " is a shape, not a filled square";
    }
}

TEST_F(RendererTest, UnknownSpriteIsAPlainRectReportedOnce) {
    test::LogCapture log;
    BlackBackdrop();
    UiRect sprite = Rect({340, 760, 400, 400}, {1.0f, 1.0f, 1.0f, 1.0f});
    sprite.sprite = "no-such-icon";
    frame.ui.push_back(sprite);
    // Drawn twice on purpose: a warning given each frame would be counted twice below.
    DrawAndCapture();
    const Screenshot shot = DrawAndCapture();
    // Only 5 reference pixels in from the corner, which is filled when the sprite falls back to a
    // plain rect.
    const glm::ivec2 corner = PixelOfReference({345, 765});
    EXPECT_GT(shot.GetPixel(corner.x, corner.y).r, 240);
    EXPECT_EQ(log.Count("no-such-icon"), 1);
}

struct AlignCase {
    const char* name;
    TextAlign align;
    float minShare;  // where the ink's centre may lie across the rect, 0..1
    float maxShare;
};

void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

class RendererText : public RendererTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(RendererText, InkStaysInsideItsRectAtItsAlignment) {
    const glm::vec4 box(100, 800, 880, 200);
    BlackBackdrop();
    UiText text;
    text.rect = box;
    text.text = "Dig 123";
    text.size = 100.0f;
    text.align = GetParam().align;
    frame.ui.push_back(text);
    const Screenshot shot = DrawAndCapture();
    // The rect covers columns 50 to 490 and rows 400 to 500 of the window, so size is 440 x 100.
    const glm::ivec2 min = PixelOfReference({box.x, box.y});
    const glm::ivec2 size = PixelOfReference({box.x + box.z, box.y + box.w}) - min;
    long inked = 0, sumX = 0;
    for (int y = min.y; y < min.y + size.y; ++y) {
        for (int x = min.x; x < min.x + size.x; ++x) {
            if (shot.GetPixel(x, y).r < 128) continue;
            ++inked;
            sumX += x;
        }
    }
    // Stopping here when there is too little ink also keeps the division by inked below from
    // dividing by zero.
    ASSERT_GT(inked, size.x * size.y / 50) << "the text region has ink";
    // The mean column of the ink as a share of the rect's width: a mean of 270 gives (270 - 50) /
    // 440 = 0.5, dead centre.
    const float share = (static_cast<float>(sumX) / inked - min.x) / size.x;
    EXPECT_GE(share, GetParam().minShare);
    EXPECT_LE(share, GetParam().maxShare);
    // A far lower limit than the 128 used for the ink's centre, so that even the faint rim of a
    // glyph outside the rect is noticed.
    const auto inkedPixel = [](glm::u8vec4 p) { return p.r > 20; };
    EXPECT_EQ(CountPixels(shot, {0, 0}, {540, min.y}, inkedPixel), 0) << "nothing above the rect";
    EXPECT_EQ(CountPixels(shot, {0, min.y + size.y}, {540, 960 - min.y - size.y}, inkedPixel), 0)
        << "or below";
}

// The ranges for left and right mirror each other about 0.5. They must not overlap, or text with
// its alignment ignored could pass more than one case.
INSTANTIATE_TEST_SUITE_P(Alignments, RendererText,
                         ::testing::Values(AlignCase{"Left", TextAlign::Left, 0.1f, 0.35f},
                                           AlignCase{"Center", TextAlign::Center, 0.45f, 0.55f},
                                           AlignCase{"Right", TextAlign::Right, 0.65f, 0.9f}),
                         [](const ::testing::TestParamInfo<AlignCase>& info) { return info.param.name; });

TEST_F(RendererTest, OutlinedTextRingsItsGlyphs) {
    // Mid grey is neither above 240 nor below 15, so the white pixels counted below are the
    // glyphs' fill and the black ones their outline.
    frame.ui.push_back(Rect({0, 0, 1080, 1920}, {0.5f, 0.5f, 0.5f, 1.0f}));
    UiText text;
    text.rect = {100, 800, 880, 200};
    text.text = "OK";
    text.size = 150.0f;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    text.outlineColor = {0.0f, 0.0f, 0.0f, 1.0f};
    text.outlineWidth = 8.0f;
    frame.ui.push_back(text);
    const Screenshot shot = DrawAndCapture();
    const glm::ivec2 min = PixelOfReference({100, 800});
    const glm::ivec2 size = PixelOfReference({980, 1000}) - min;
    EXPECT_GT(CountPixels(shot, min, size, [](glm::u8vec4 p) { return p.r > 240; }), 100);
    EXPECT_GT(CountPixels(shot, min, size, [](glm::u8vec4 p) { return p.r < 15; }), 100);
}

// Glyphs are cut on first use and kept between frames. The second text has the same characters as
// the first, and the last brings in 5, 6, 7 and 8 while its dollar sign and comma are already
// there, so 4 are cut. The size and outline stay alike throughout; these draws need no picture, so
// none is captured.
TEST_F(RendererTest, UnchangedTextCutsNoNewGlyphs) {
    UiText text;
    text.rect = {0, 0, 1080, 200};
    text.text = "$1,234";
    frame.ui = {text};
    renderer.Draw(frame, window.GetCanvas());
    EXPECT_GT(renderer.GetStats().glyphsCut, 0);
    renderer.Draw(frame, window.GetCanvas());
    EXPECT_EQ(renderer.GetStats().glyphsCut, 0) << "same text, nothing new to rasterise";
    std::get<UiText>(frame.ui[0]).text = "$4,321";
    renderer.Draw(frame, window.GetCanvas());
    EXPECT_EQ(renderer.GetStats().glyphsCut, 0) << "the same glyphs in another order";
    std::get<UiText>(frame.ui[0]).text = "$5,678";
    renderer.Draw(frame, window.GetCanvas());
    EXPECT_EQ(renderer.GetStats().glyphsCut, 4);
}

// The one draw call is the sky; text without characters must cost neither a quad nor a call.
TEST_F(RendererTest, EmptyFrameAndEmptyTextDrawJustTheSky) {
    UiText empty;
    empty.rect = {0, 0, 1080, 1920};
    frame.ui = {empty};
    renderer.Draw(frame, window.GetCanvas());
    EXPECT_EQ(renderer.GetStats().uiQuads, 0);
    EXPECT_EQ(renderer.GetStats().drawCalls, 1);
}

TEST_F(RendererTest, MissingFontsLeaveTextOutAndSaySo) {
    // Started before the second Init, so that its complaint about the font is caught. SetUp has
    // already run the first one.
    test::LogCapture log;
    // Init must succeed without fonts: a missing font costs the text and nothing else.
    ASSERT_TRUE(renderer.Init({.fontDir = "/nonexistent/fonts", .scriptFontDir = ""}));
    EXPECT_EQ(log.Count("/nonexistent/fonts/DejaVuSans.ttf"), 1);
    UiText text;
    text.rect = {0, 0, 1080, 1920};
    text.text = "hello";
    frame.ui = {Rect({0, 0, 10, 10}, kRed), text};
    renderer.Draw(frame, window.GetCanvas());
    EXPECT_EQ(renderer.GetStats().uiQuads, 1) << "the rect still draws";
}

TEST_F(RendererTest, ScreenshotWritesAPngThatReadsBack) {
    frame.meshes = {Cube({0, 0, 0}, kRed, 3.0f)};
    frame.ui = {Rect({0, 0, 200, 200}, {0.0f, 1.0f, 0.0f, 1.0f})};
    const Screenshot shot = DrawAndCapture();
    const dn::test::TempDir folder("dn_render_test");
    const std::string path = folder / "shot.png";
    ASSERT_TRUE(shot.WritePng(path));
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes stb_image give RGBA whatever the file holds, which the step of 4
    // bytes below relies on.
    stbi_uc* png = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    // The first point lies on the green rect, the second on the cube in the middle and the third
    // near the lower right corner, so flipped or shifted rows would show.
    for (const glm::ivec2 p : {glm::ivec2(10, 10), glm::ivec2(270, 480), glm::ivec2(500, 900)}) {
        // Rows are packed without padding: pixel (10, 10) starts at byte (10 * 540 + 10) * 4 =
        // 21640.
        const stbi_uc* q = png + (p.y * width + p.x) * 4;
        EXPECT_EQ(glm::u8vec4(q[0], q[1], q[2], q[3]), shot.GetPixel(p.x, p.y)) << p.x << "," << p.y;
    }
    EXPECT_GT(shot.GetPixel(10, 10).g, 250) << "rows run top-down: the rect drawn at the top is at the top";
    stbi_image_free(png);
    std::filesystem::remove(path);

    // Begun after the successful write, so the count holds just the message of the failing one.
    test::LogCapture log;
    EXPECT_FALSE(shot.WritePng("/nonexistent/folder/shot.png"));
    EXPECT_EQ(log.Count("/nonexistent/folder/shot.png"), 1);
}

// An empty shot has no pixels to read, so GetPixel answers opaque black. Of the three calls,
// writing an empty shot, capturing a width of 0 and reading a pixel, just one message may come.
TEST(Screenshot, EmptyShotWritesNothing) {
    test::LogCapture log;
    EXPECT_FALSE(Screenshot().WritePng("/nonexistent/never.png"));
    EXPECT_TRUE(Screenshot::Capture({0, 10}).IsEmpty());
    EXPECT_EQ(Screenshot().GetPixel(3, 3), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(log.Count("screenshot:"), 1);
}

// A plain TEST, so no window gives it a context. Draw after the failed Init still counts what it
// was handed, 3 submitted and 0 drawn, and must return without touching GL.
TEST(RendererWithoutContext, InitFailsAndDrawIsHarmless) {
    test::LogCapture log;
    Renderer renderer;
    EXPECT_FALSE(renderer.Init());
    EXPECT_EQ(log.Count("open a Window"), 1);
    RenderFrame frame;
    frame.meshes.resize(3);
    renderer.Draw(frame, ScreenCanvas());
    EXPECT_EQ(renderer.GetStats().instancesSubmitted, 3);
    EXPECT_EQ(renderer.GetStats().instancesDrawn, 0);
}

}  // namespace
}  // namespace dn

namespace dn {
namespace {

TEST_F(RendererTest, AGameBuiltMeshIsSentOnlyInFramesWhereItChangedAndShowsWhereItStands) {
    // Both instances share this one mesh through the pointer, so the change made through sphere
    // further down reaches the frame without setting it again.
    auto sphere = std::make_shared<Mesh>(BuildIcosphere(3));
    CustomMeshInstance instance;
    instance.mesh = sphere;
    instance.model = glm::scale(glm::mat4(1.0f), glm::vec3(3.0f));
    instance.color = kRed;
    frame.customMeshes = {instance, instance};  // two objects drawing one mesh

    const auto reddish = [](glm::u8vec4 c) { return c.r > c.g + 80 && c.r > c.b + 80; };
    const auto at = [&](const Screenshot& shot, glm::vec3 world) {
        const glm::ivec2 p = PixelOf(world);
        return shot.GetPixel(p.x, p.y);
    };
    Screenshot shot = DrawAndCapture();
    EXPECT_EQ(renderer.GetStats().meshUploads, 1) << "sent once, for both";
    EXPECT_EQ(renderer.GetStats().instancesDrawn, 2);
    EXPECT_TRUE(reddish(at(shot, {0, 0, -1.4f})));
    // This point is clear of the sphere as first drawn. Moving the vertices by 0.5 shifts it 1.5
    // in the world and brings the same point onto it, so the last check tells new vertices from
    // old ones.
    EXPECT_FALSE(reddish(at(shot, {2.4f, 0, -1.4f})));
    DrawAndCapture();
    EXPECT_EQ(renderer.GetStats().meshUploads, 0) << "unchanged: nothing to send";

    std::vector<glm::vec3> moved = sphere->vertices();
    for (glm::vec3& v : moved) v.x += 0.5f;  // 1.5 in the world after the scale
    sphere->SetVertices(moved);
    sphere->RecalculateNormals();  // two changes, still one send
    shot = DrawAndCapture();
    EXPECT_EQ(renderer.GetStats().meshUploads, 1);
    EXPECT_TRUE(reddish(at(shot, {2.4f, 0, -1.4f}))) << "drawn where it moved";
}

// Counts a pixel for the smallest difference in a colour channel and ignores alpha, so a result of
// 0 means the two boxes look identical. The box has to lie inside both shots.
int PixelsThatDiffer(const Screenshot& a, const Screenshot& b, glm::ivec2 min, glm::ivec2 size) {
    int differ = 0;
    for (int y = min.y; y < min.y + size.y; ++y)
        for (int x = min.x; x < min.x + size.x; ++x)
            differ += ColorDistance(a.GetPixel(x, y), b.GetPixel(x, y)) > 0;
    return differ;
}

// On a weak GPU the 3D view draws at a share of the window's pixels and is stretched over it: the scene
// keeps its colours and depth order, the interface on top stays pixel for pixel what the full view shows,
// and going back to full size leaves nothing of the scaled frame behind.
TEST_F(RendererTest, AScaledViewKeepsTheSceneAndLeavesTheInterfaceSharp) {
    // The fourth cube, dark and 3 wide, fills z -4.5 to -1.5 in front of the label at z 0. If the
    // scaled view lost its depth, the label's white would show on it.
    frame.meshes = {Cube({-2.5f, 0, 0}, kRed, 1.5f), Cube({0, 0, 0}, kGreen, 1.5f),
                    Cube({2.5f, 0, 0}, kBlue, 1.5f), Cube({0, -4, -3}, {0.1f, 0.1f, 0.3f, 1.0f}, 3.0f)};
    frame.meshes[1].outline = true;
    WorldText hidden;
    hidden.text = "$25";
    hidden.height = 1.0f;
    hidden.color = {1.0f, 1.0f, 1.0f, 1.0f};
    hidden.position = {0, -4.0f, 0};  // behind the dark cube in front
    frame.labels = {hidden};
    frame.ui.push_back(Rect({40, 100, 1000, 300}, {0.2f, 0.2f, 0.25f, 1.0f}));
    UiText text;
    text.rect = {60, 120, 960, 260};
    text.text = "PEN SIZE 12";
    text.size = 90.0f;
    frame.ui.push_back(text);

    const Screenshot full = DrawAndCapture();
    EXPECT_EQ(renderer.GetStats().viewPixels, glm::ivec2(540, 960));
    renderer.SetWorldScale(0.5f);
    const Screenshot scaled = DrawAndCapture();
    EXPECT_EQ(renderer.GetStats().viewPixels, glm::ivec2(270, 480));

    for (const glm::vec3 centre :
         {glm::vec3(-2.5f, 0, -0.75f), glm::vec3(0, 0, -0.75f), glm::vec3(2.5f, 0, -0.75f)}) {
        const glm::ivec2 p = PixelOf(centre);
        // A stretched view blends neighbouring pixels, so an exact match is not asked for, even at
        // the middle of a face.
        EXPECT_LE(ColorDistance(full.GetPixel(p.x, p.y), scaled.GetPixel(p.x, p.y)), 12)
            << "cube at " << centre.x;
    }
    const auto bright = [](glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    const glm::ivec2 around = PixelOf({-1.5f, -3.5f, 0});
    EXPECT_EQ(CountPixels(scaled, around, PixelOf({1.5f, -4.5f, 0}) - around, bright), 0)
        << "the scaled view keeps its depth: the label stays behind the cube";
    // The panel is opaque and the text lies wholly inside it, so the coarser scene behind cannot
    // account for a difference here; a single one means that the interface itself was scaled.
    const glm::ivec2 panel = PixelOfReference({40, 100});
    const glm::ivec2 panelSize = PixelOfReference({1040, 400}) - panel;
    EXPECT_EQ(PixelsThatDiffer(full, scaled, panel, panelSize), 0)
        << "the interface and its text are drawn at the window's resolution";

    renderer.SetWorldScale(1.0f);
    // The frame is the same one as for the first shot, so a full match shows that no size, target
    // or other state of the scaled draw stayed behind.
    const Screenshot back = DrawAndCapture();
    EXPECT_EQ(PixelsThatDiffer(full, back, {0, 0}, {540, 960}), 0)
        << "back at full size the picture is the full view's again";
}

TEST_F(RendererTest, TheViewsScaleStaysWithinItsRange) {
    // Each pair is the scale asked for and the one kept: values outside the range, negative ones
    // too, go to its nearer end, and 0.6 passes unchanged.
    for (const auto& [asked, kept] : {std::pair{0.1f, Renderer::kMinWorldScale}, std::pair{0.6f, 0.6f},
                                      std::pair{3.0f, 1.0f}, std::pair{-1.0f, Renderer::kMinWorldScale}}) {
        renderer.SetWorldScale(asked);
        EXPECT_FLOAT_EQ(renderer.GetWorldScale(), kept) << asked;
    }
}

}  // namespace
}  // namespace dn
