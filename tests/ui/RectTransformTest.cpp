/*
 * Checks the UI's layout arithmetic: how anchors, pivot, offset, size, scale and parents turn into
 * an element's rect, and how window pixels map to reference pixels. The layout tests build a small
 * tree on a 1080 x 1920 canvas, change fields or the screen area, and read WorldRect() at once,
 * with no frame run in between. The scaler tests need no world, only a window size. The two meet
 * in ScreenArea, which CanvasScaler::Area() returns and SetScreenArea() takes. In both, y grows
 * downwards, so anchor {0, 0} is the top left.
 */
#include "platform/ui/CanvasScaler.h"
#include "tests/ui/UiTestWorld.h"

using namespace dn;
using dn::test::UiTestWorld;

namespace {

class RectTransformTest : public UiTestWorld {};

struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    glm::vec4 expected;  // x, y, w, h on the canvas
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeInsideParent) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* parent = world->CreateObject("Parent", canvas);
    Place(parent, {100, 200, 400, 600});
    GameObject* child = world->CreateObject("Child", parent);
    auto* rt = child->AddComponent<RectTransform>();
    // The size is the anchor span plus sizeDelta, and the pivot is the point of the element that
    // sits at the anchored position. In the bottom-right row the anchor is the parent's corner,
    // 500, 800; the offset moves it to 490, 780; pivot {1, 1} takes off the whole 50 x 60, giving
    // 440, 720. In the last row the width is clamped to 0 before the pivot applies, so x is 300
    // and not 305.
    const LayoutCase cases[] = {
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {110, 220, 50, 60}},
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {250, 475, 100, 50}},
        {"centred, offset down-right",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {30, 40},
         {100, 50},
         {280, 515, 100, 50}},
        {"bottom-right corner, pivot on it",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {50, 60},
         {440, 720, 50, 60}},
        {"stretched with a 20 px inset",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -40},
         {120, 220, 360, 560}},
        {"stretched across the top", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 80}, {100, 205, 400, 80}},
        {"bottom half, pivot ignored by stretch",
         {0, .5f},
         {1, 1},
         {0, 1},
         {0, 0},
         {0, 0},
         {100, 500, 400, 300}},
        {"negative size clamps to empty",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {-10, 30},
         {300, 485, 0, 30}},
    };
    // The same child serves every row, so each pass must set all five fields, or a value from the
    // row before would leak in.
    for (const LayoutCase& c : cases) {
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        EXPECT_EQ(rt->WorldRect().AsVec4(), c.expected) << c.name;
    }
}

TEST_F(RectTransformTest, TopLevelElementsUseTheCanvasRectAndPlainObjectsPassThrough) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* full = world->CreateObject("Full", canvas)->AddComponent<RectTransform>();
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    full->sizeDelta = {0, 0};
    EXPECT_EQ(full->WorldRect().AsVec4(), glm::vec4(0, 0, 1080, 1920));

    GameObject* group = world->CreateObject("Group", &full->gameObject());
    group->transform().SetLocalScale({3, 3, 3});  // not an element: neither its scale nor rect apply
    auto* inner = Place(world->CreateObject("Inner", group), {10, 10, 20, 20});
    EXPECT_EQ(inner->WorldRect().AsVec4(), glm::vec4(10, 10, 20, 20));
    EXPECT_EQ(inner->Center(), glm::vec2(20, 20));
}

// A 9:19.5 phone (1080 x 2340 reference pixels, 260 more than the portrait canvas) with a notch of 130 and a
// home bar of 94 reference pixels.
const ScreenArea kNotchedPhone{Rect{{0, -210}, {1080, 2340}}, Rect{{0, -80}, {1080, 2116}}};

// The safe area runs from y = -80 to 2036 inside a screen from -210 to 2130. The gear's pivot
// therefore lands at 1080 - 20, -80 + 20, and its 124 x 124 body starts at 936, -60. The band ends
// at 2036 and so starts at 1636.
TEST_F(RectTransformTest, AnchoredElementsKeepToTheSafeAreaAndStretchedOnesReachTheScreenEdges) {
    GameObject* canvas = MakeCanvas("Canvas");
    ui->SetScreenArea(kNotchedPhone);
    auto* gear = world->CreateObject("Gear", canvas)->AddComponent<RectTransform>();
    gear->anchorMin = gear->anchorMax = gear->pivot = {1, 0};
    gear->anchoredPosition = {-20, 20};
    gear->sizeDelta = {124, 124};
    EXPECT_EQ(gear->WorldRect().AsVec4(), glm::vec4(936, -60, 124, 124)) << "under the notch, not in it";

    auto* band = world->CreateObject("Band", canvas)->AddComponent<RectTransform>();
    band->anchorMin = {0, 1};
    band->anchorMax = {1, 1};
    band->pivot = {0.5f, 1};
    band->sizeDelta = {0, 400};
    EXPECT_EQ(band->WorldRect().AsVec4(), glm::vec4(0, 1636, 1080, 400))
        << "on the home bar, across the width";

    auto* dim = world->CreateObject("Dim", canvas)->AddComponent<RectTransform>();
    dim->anchorMin = {0, 0};
    dim->anchorMax = {1, 1};
    dim->sizeDelta = {0, 0};
    EXPECT_EQ(dim->WorldRect().AsVec4(), glm::vec4(0, -210, 1080, 2340)) << "a dimmer covers notch and bar";
    // Its children stay in the safe area, and ContentOrigin says where they start.
    auto* close = Place(world->CreateObject("Close", &dim->gameObject()), {40, 40, 124, 124});
    EXPECT_EQ(close->WorldRect().AsVec4(), glm::vec4(40, -40, 124, 124));
    EXPECT_EQ(dim->ContentOrigin(), glm::vec2(0, -80));
    // A child stretched across the panel reaches as far as the panel does, insets kept; one stretched on one
    // axis only reaches the edges on that axis.
    auto* shade = world->CreateObject("Shade", &dim->gameObject())->AddComponent<RectTransform>();
    shade->anchorMin = {0, 0};
    shade->anchorMax = {1, 1};
    shade->sizeDelta = {-20, -20};
    EXPECT_EQ(shade->WorldRect().AsVec4(), glm::vec4(10, -200, 1060, 2320));
    auto* strip = world->CreateObject("Strip", &dim->gameObject())->AddComponent<RectTransform>();
    strip->anchorMin = {0, 0.5f};
    strip->anchorMax = {1, 0.5f};
    strip->sizeDelta = {0, 100};
    // The safe part's middle is -80 + 2116 / 2 = 978, and half the strip's height off that gives
    // 928. Measured on the full screen it would be 910.
    EXPECT_EQ(strip->WorldRect().AsVec4(), glm::vec4(0, 928, 1080, 100)) << "in the middle of the safe part";
    auto* inner = world->CreateObject("Inner", &shade->gameObject())->AddComponent<RectTransform>();
    inner->anchorMin = {0, 0};
    inner->anchorMax = {1, 1};
    inner->sizeDelta = {0, 0};
    EXPECT_EQ(inner->WorldRect().AsVec4(), shade->WorldRect().AsVec4()) << "and so on down the tree";

    // A new screen reaches every element at once; a canvas made later takes it as it is enabled.
    ui->SetScreenArea(ScreenArea{});
    // The default area has no notch or bar, so the gear's top moves from -60 to 20. No element's
    // own fields change here, so the rects must follow the new area by themselves.
    EXPECT_EQ(gear->WorldRect().AsVec4(), glm::vec4(936, 20, 124, 124));
    EXPECT_EQ(close->WorldRect().AsVec4(), glm::vec4(40, 40, 124, 124));
    ui->SetScreenArea(kNotchedPhone);
    GameObject* later = MakeCanvas("Later");
    auto* top = Place(world->CreateObject("Top", later), {0, 0, 10, 10});
    EXPECT_EQ(top->WorldRect().position, glm::vec2(0, -80));
}

TEST_F(RectTransformTest, ScaleShrinksTheSubtreeAboutThePivot) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = world->CreateObject("Panel", canvas);
    auto* prt = panel->AddComponent<RectTransform>();
    prt->sizeDelta = {400, 200};  // centred on the canvas: 340, 860, 400 x 200
    auto* child = Place(world->CreateObject("Child", panel), {0, 0, 100, 100});
    EXPECT_EQ(child->WorldRect().AsVec4(), glm::vec4(340, 860, 100, 100));

    // The panel shrinks about its centre at 540, 960, so its corner moves in to 440, 910, and the
    // child at that corner moves and halves with it.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1.f});
    EXPECT_EQ(prt->WorldRect().AsVec4(), glm::vec4(440, 910, 200, 100));
    EXPECT_EQ(child->WorldRect().AsVec4(), glm::vec4(440, 910, 50, 50));

    // A child's own scale works about its own pivot, inside the parent's.
    child->pivot = {0.5f, 0.5f};
    child->anchoredPosition = {50, 50};
    child->transform().SetLocalScale({2.f, 2.f, 1.f});
    // The child's offset is scaled by the panel: its pivot lies at 440 + 25, 910 + 25. Its size is
    // scaled by both, 100 x 2 x 0.5 = 100, and half of that off 465, 935 leaves 415, 885.
    EXPECT_EQ(child->WorldRect().AsVec4(), glm::vec4(415, 885, 100, 100));

    panel->transform().SetLocalScale({0.f, 0.f, 0.f});
    EXPECT_TRUE(prt->WorldRect().Empty());
    EXPECT_TRUE(child->WorldRect().Empty());
}

TEST_F(RectTransformTest, CachedRectFollowsChangesToFieldsParentsAndReparenting) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* a = world->CreateObject("A", canvas);
    auto* art = Place(a, {100, 100, 200, 200});
    GameObject* b = world->CreateObject("B", canvas);
    Place(b, {500, 500, 200, 200});
    auto* child = Place(world->CreateObject("Child", a), {10, 10, 10, 10});
    // This first read gives the cache something to hold; without it the next check could pass even
    // if a stale rect were not refreshed.
    EXPECT_EQ(child->WorldRect().position, glm::vec2(110, 110));

    art->anchoredPosition = {200, 100};
    EXPECT_EQ(child->WorldRect().position, glm::vec2(210, 110));
    child->sizeDelta = {30, 40};
    EXPECT_EQ(child->WorldRect().size, glm::vec2(30, 40));
    // The offset of 10, 10 is kept and now counts from B's corner, so the child moves to 510, 510
    // instead of staying where it was.
    child->gameObject().SetParent(b);
    EXPECT_EQ(child->WorldRect().position, glm::vec2(510, 510));
    b->GetComponent<RectTransform>()->sizeDelta = {0, 0};  // sizes do not move a top-left anchored child
    EXPECT_EQ(child->WorldRect().position, glm::vec2(510, 510));
}

struct ScalerCase {
    const char* name;
    glm::ivec2 window;
    float scale;
    glm::vec2 offset;
};

TEST(CanvasScalerTest, MapsWindowAndReferencePixelsBothWays) {
    // The scale is the smaller of width / 1080 and height / 1920, and the offset is half of what
    // is left over: 1920 x 1920 gives scale 1 and (1920 - 1080) / 2 = 420. The degenerate window
    // counts as 1 x 1, which keeps the scale above zero: it is 1 / 1920, and the x offset is (1 -
    // 1080 / 1920) / 2.
    const ScalerCase cases[] = {
        {"same size", {1080, 1920}, 1.f, {0, 0}},
        {"half size", {540, 960}, 0.5f, {0, 0}},
        {"tall phone: room above and below", {1080, 2400}, 1.f, {0, 240}},
        {"square window: room left and right", {1920, 1920}, 1.f, {420, 0}},
        {"degenerate window", {0, -5}, 1.f / 1920.f, {0.5f - 1080.f / 3840.f, 0}},
    };
    for (const ScalerCase& c : cases) {
        CanvasScaler s(c.window);
        EXPECT_FLOAT_EQ(s.Scale(), c.scale) << c.name;
        EXPECT_NEAR(s.Offset().x, c.offset.x, 1e-4f) << c.name;
        EXPECT_NEAR(s.Offset().y, c.offset.y, 1e-4f) << c.name;
        const glm::vec2 p{123.f, 1456.f};
        const glm::vec2 back = s.ToReference(s.ToWindow(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f) << c.name;
        EXPECT_NEAR(back.y, p.y, 1e-3f) << c.name;
        // The window's corners are the visible rect's corners.
        const glm::vec4 visible = s.VisibleReferenceRect();
        EXPECT_NEAR(s.ToWindow({visible.x, visible.y}).x, 0.f, 1e-3f) << c.name;
        EXPECT_NEAR(s.ToWindow({visible.x + visible.z, visible.y + visible.w}).y, float(s.WindowSize().y),
                    1e-2f)
            << c.name;
    }
}

struct AreaCase {
    const char* name;
    glm::ivec2 window;
    glm::vec4 insets;  // window pixels: top, right, bottom, left
    Rect screen, safe;
};

TEST(CanvasScalerTest, AreaIsTheScreenInReferencePixelsLessTheInsets) {
    // On the phone one window pixel is 1080 / 390 reference pixels, so 845 rows become 2340, 210
    // beyond the canvas at each end, and the insets of 47 and 34 take 81 window rows off the
    // height. The tablet gains 180 at each side, but a landscape window gets only the canvas
    // column. Insets of 1500 + 1500 exceed 1920, so the height stops at 0 instead of going
    // negative.
    const AreaCase cases[] = {
        {"portrait canvas", {1080, 1920}, {0, 0, 0, 0}, {{0, 0}, {1080, 1920}}, {{0, 0}, {1080, 1920}}},
        {"9:19.5 phone with notch and bar",
         {390, 845},
         {47, 0, 34, 0},
         {{0, -210}, {1080, 2340}},
         {{0, -210 + 47 * 1080.f / 390}, {1080, 2340 - 81 * 1080.f / 390}}},
        {"3:4 tablet: width at the sides",
         {1536, 2048},
         {0, 0, 0, 0},
         {{-180, 0}, {1440, 1920}},
         {{-180, 0}, {1440, 1920}}},
        {"landscape window: the portrait column",
         {1920, 1080},
         {0, 0, 0, 0},
         {{0, 0}, {1080, 1920}},
         {{0, 0}, {1080, 1920}}},
        {"insets past the window: an empty safe area at the edge",
         {1080, 1920},
         {1500, 0, 1500, 0},
         {{0, 0}, {1080, 1920}},
         {{0, 1500}, {1080, 0}}},
        {"negative insets count as none",
         {1080, 1920},
         {-5, -5, -5, -5},
         {{0, 0}, {1080, 1920}},
         {{0, 0}, {1080, 1920}}},
    };
    for (const AreaCase& c : cases) {
        CanvasScaler s(c.window);
        s.SetInsets(c.insets);
        const ScreenArea area = s.Area();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(area.screen.AsVec4()[i], c.screen.AsVec4()[i], 0.05f) << c.name << " screen " << i;
            EXPECT_NEAR(area.safe.AsVec4()[i], c.safe.AsVec4()[i], 0.05f) << c.name << " safe " << i;
        }
    }
}

}  // namespace
