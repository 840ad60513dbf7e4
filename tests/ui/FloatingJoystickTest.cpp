/*
 * Tests the floating stick in two parts: StickValue as a plain function over a table of raw
 * deflections, and the component driven by pointer calls or by SetKeys. The fixture builds the
 * canvas, panel, background and knob, and the tests then read the direction, the held state, the
 * background's visibility and the knob's place. Those reads follow the input directly, with no
 * frame in between, so the stick has to react inside the call itself.
 */
#include "platform/ui/FloatingJoystick.h"

#include <cmath>

#include "platform/ui/RectTransform.h"
#include "tests/ui/UiTestWorld.h"

using namespace dn;
using dn::test::UiTestWorld;

namespace {

TEST(StickValueTest, DeadZoneCapAndDirection) {
    struct Case {
        glm::vec2 raw;
        glm::vec2 expected;
    };
    // The share of each axis at full diagonal deflection: (2, 2) has length 2.828, and 2 / 2.828 =
    // 0.7071.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {{0.05f, 0.05f}, {0.f, 0.f}},  // inside the dead zone of 0.1
        {{0.1f, 0.f}, {0.f, 0.f}},     // on its edge still reads 0
        {{0.5f, 0.f}, {0.5f, 0.f}},    // beyond it the deflection reads as it is
        {{3.f, 0.f}, {1.f, 0.f}},      // never beyond a full deflection
        {{2.f, 2.f}, {s, s}},          // capped as a vector, not per axis
        {{0.f, -0.7f}, {0.f, -0.7f}},
    };
    for (const Case& c : cases) {
        const glm::vec2 v = StickValue(c.raw, 0.1f);
        EXPECT_NEAR(v.x, c.expected.x, 1e-6f) << c.raw.x << "," << c.raw.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-6f) << c.raw.x << "," << c.raw.y;
        EXPECT_LE(glm::length(v), 1.f + 1e-6f);
    }
}

class FloatingJoystickTest : public UiTestWorld {
  protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        GameObject* canvas = MakeCanvas("Canvas");
        panel = MakeImage("Panel", canvas, {0, 400, 1080, 1500});
        background = MakeImage("Bg", panel, {0, 0, 300, 300});
        knob = MakeImage("Knob", background, {0, 0, 100, 100});
        stick = panel->AddComponent<FloatingJoystick>();
        stick->background = background;
        stick->knob = knob;
        // Deflection is the finger's offset from its landing point divided by this, so 50 px reads
        // 0.5.
        stick->handleRange = 100.f;
        world->Frame(1.f / 60.f);
    }
    GameObject* panel = nullptr;
    GameObject* background = nullptr;
    GameObject* knob = nullptr;
    FloatingJoystick* stick = nullptr;
};

TEST_F(FloatingJoystickTest, PlacedWhereTheFingerLandsShownOnlyWhileHeldUpIsPositive) {
    EXPECT_FALSE(background->activeSelf()) << "hidden until a finger is down";
    ui->PointerDown(1, {300, 900});
    EXPECT_TRUE(background->activeSelf());
    EXPECT_EQ(background->GetComponent<RectTransform>()->Center(), glm::vec2(300, 900));
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));

    ui->PointerMove(1, {350, 900});  // half a range to the right
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.f);
    // Canvas y grows downwards but Vertical grows upwards. 300 px up is three ranges, capped to 1,
    // and the knob stops one range away, at y -100.
    ui->PointerMove(1, {300, 600});  // far up the screen
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 1.f);
    EXPECT_EQ(knob->GetComponent<RectTransform>()->anchoredPosition, glm::vec2(0, -100))
        << "the knob stays on the ring";

    ui->PointerUp(1, {300, 600});
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
    EXPECT_FALSE(stick->Held());
}

TEST_F(FloatingJoystickTest, KeysHoldItUntilReleasedAndAFingerTakesOver) {
    // (1, 1) is longer than a full deflection, so it has to come out with length 1, as a diagonal
    // finger would.
    stick->SetKeys({1.f, 1.f});
    EXPECT_TRUE(stick->Held());
    EXPECT_TRUE(background->activeSelf());
    EXPECT_NEAR(glm::length(stick->Direction()), 1.f, 1e-6f);
    EXPECT_GT(stick->Vertical(), 0.f);
    // A finger that has just landed has no offset yet, so the direction drops to zero although the
    // keys are still set.
    ui->PointerDown(2, {500, 1000});
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f)) << "a finger wins over the keys";
    ui->PointerUp(2, {500, 1000});
    stick->SetKeys({0.f, 0.f});
    EXPECT_FALSE(stick->Held());
    EXPECT_FALSE(background->activeSelf());
}

TEST_F(FloatingJoystickTest, HidingThePanelLetsGo) {
    ui->PointerDown(1, {300, 900});
    // This is a full deflection, and no PointerUp follows: deactivating the panel has to reset the
    // stick by itself.
    ui->PointerMove(1, {400, 900});
    panel->SetActive(false);
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
    EXPECT_FALSE(background->activeSelf());
}

}  // namespace
