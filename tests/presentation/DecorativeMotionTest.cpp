// Idle motion: hovers that restart (or go back and forth when forward, or when the library's default loop
// kind says so), spins with no jump at the seam, breathing scales, and their delays and no-motion values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/presentation/HoverAnimation.h"
#include "game/presentation/RotationAnimation.h"
#include "game/presentation/ScaleAnimation.h"
#include "platform/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

using namespace deepnib;

namespace {

constexpr float kFrame = 1.f / 60.f;

class DecorativeMotionTest : public ::testing::Test {
  protected:
    dn::TweenSystem tweens;  // outlives the World
    std::unique_ptr<dn::World> world;

    void SetUp() override {
        world = std::make_unique<dn::World>(dn::WorldOptions{"", "", 1, false});
        // The World is given a pointer to the fixture's own member, so TearDown resets the World
        // while that member still exists.
        world->AddSystem(&tweens);
    }
    void TearDown() override { world.reset(); }
    void Seconds(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) world->Frame(kFrame);
    }
    template <class T>
    T* Decorated(const char* name) {
        // Tests set the fields after this returns and before the first frame, so the components
        // must not settle their motion any earlier than that.
        return world->CreateObject(name)->AddComponent<T>();
    }
    static float Yaw(const dn::GameObject& o) {
        // Turns the forward axis and measures its heading: 0 along +z, 90 along +x. The result
        // wraps between 180 and -180.
        const glm::vec3 f = o.transform().rotation() * glm::vec3(0.f, 0.f, 1.f);
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(DecorativeMotionTest, AHoverRestartsFromWhereItStartedAndAForwardHoverComesBack) {
    auto* up = Decorated<HoverAnimation>("Up");
    up->transform().SetLocalPosition({0.f, 5.f, 0.f});
    auto* forward = Decorated<HoverAnimation>("Forward");
    forward->hoverDirection = HoverDirection::Forward;
    auto* side = Decorated<HoverAnimation>("Side");
    side->hoverDirection = HoverDirection::Horizontal;
    auto* none = Decorated<HoverAnimation>("None");
    // Stands for a value with no motion: the object has to stay at the origin.
    none->hoverDirection = HoverDirection(7);
    // By default a pass covers 200 units in 1 s at an even pace, so half a second gives 100, added
    // to the start: y goes from 5 to 105.
    Seconds(0.5f);
    EXPECT_NEAR(up->transform().localPosition().y, 105.f, 0.01f);
    EXPECT_NEAR(side->transform().localPosition().x, 100.f, 0.01f);
    EXPECT_NEAR(forward->transform().localPosition().z, 100.f, 0.01f);
    Seconds(0.75f);  // 1.25 s: a quarter into the second pass
    EXPECT_NEAR(up->transform().localPosition().y, 55.f, 0.01f) << "started again from y 5";
    EXPECT_NEAR(forward->transform().localPosition().z, 150.f, 0.01f) << "on its way back from 200";
    // Two seconds in all: one pass out and one back for the forward hover.
    Seconds(0.75f);
    EXPECT_NEAR(forward->transform().localPosition().z, 0.f, 0.01f) << "back where it started at 2 s";
    EXPECT_EQ(none->transform().localPosition(), glm::vec3(0.f));
    EXPECT_EQ(up->transform().localPosition().x, 0.f);
}

TEST_F(DecorativeMotionTest, VerticalHoversFollowTheConfiguredDefaultLoopKindAndTheirDelay) {
    tweens.manager().SetDefaultLoopKind(dn::LoopKind::Yoyo);
    auto* bob = Decorated<HoverAnimation>("Bob");
    bob->HoverDistance = 1.f;
    bob->Delay = 0.5f;
    Seconds(0.5f);
    EXPECT_NEAR(bob->transform().localPosition().y, 0.f, 1e-4f) << "still waiting";
    // 1.25 s after the delay. A pass covers twice HoverDistance, here 2 units, so a quarter of the
    // way back from 2 is 1.5.
    Seconds(1.25f);
    EXPECT_NEAR(bob->transform().localPosition().y, 1.5f, 1e-3f) << "a quarter into the way back";
}

TEST_F(DecorativeMotionTest, AnInterfaceElementHoversByItsAnchoredPositionUpwards) {
    dn::GameObject* arrow = world->CreateObject("Arrow");
    auto* rect = arrow->AddComponent<dn::RectTransform>();
    rect->anchoredPosition = {40.f, 300.f};
    auto* hover = arrow->AddComponent<HoverAnimation>();
    hover->HoverDistance = 10.f;
    // Half a pass of 20 units, twice the HoverDistance of 10, so y goes from 300 to 290.
    Seconds(0.5f);
    EXPECT_NEAR(rect->anchoredPosition.y, 290.f, 1e-3f) << "up the screen, whose y grows downwards";
    EXPECT_EQ(rect->anchoredPosition.x, 40.f);
}

TEST_F(DecorativeMotionTest, ASpinTurnsOnceASecondWithNoJumpAtTheSeam) {
    auto* spin = Decorated<RotationAnimation>("Spin");
    spin->transform().SetLocalEulerAngles({0.f, 30.f, 0.f});
    auto* none = Decorated<RotationAnimation>("None");
    none->rotationDirection = RotationDirection(-1);
    float last = Yaw(spin->gameObject());
    float largest = 0.f, smallest = 360.f;
    for (int frame = 0; frame < 150; ++frame) {
        world->Frame(kFrame);
        float step = Yaw(spin->gameObject()) - last;
        // Where the yaw wraps, the plain difference is off by a full turn: from 177 to -177 it is
        // -354, and adding 360 gives the true step of 6.
        if (step < -180.f) step += 360.f;
        largest = std::max(largest, step);
        smallest = std::min(smallest, step);
        last = Yaw(spin->gameObject());
    }
    EXPECT_NEAR(largest, 6.f, 0.05f);
    EXPECT_NEAR(smallest, 6.f, 0.05f) << "every frame a sixtieth of a turn, the seam too";
    // 150 frames are 2.5 s, or 900 degrees. With the 30 at the start that makes 930, which less
    // three full turns is -150.
    EXPECT_NEAR(last, -150.f, 0.1f) << "2.5 turns on from 30°";
    EXPECT_EQ(Yaw(none->gameObject()), 0.f);
}

TEST_F(DecorativeMotionTest, AScaleDownBreathesBetweenItsStartAndOneOverTheFactor) {
    auto* breath = Decorated<ScaleAnimation>("Breath");
    breath->scaleDirection = ScaleDirection::ScaleDown;
    breath->transform().SetLocalScale(glm::vec3(2.f));
    auto* grow = Decorated<ScaleAnimation>("Grow");
    float lowest = 10.f, highest = 0.f;
    for (int frame = 0; frame < 240; ++frame) {
        world->Frame(kFrame);
        lowest = std::min(lowest, breath->transform().localScale().x);
        highest = std::max(highest, breath->transform().localScale().x);
        // The first frame has fixed the motion by now. If the new factor counted, the lowest scale
        // would be 2 / 3 and not 2 / 1.1, about 1.82.
        if (frame == 0) breath->ScaleFactor = 3.f;  // changes after start have no effect
    }
    EXPECT_NEAR(lowest, 2.f / 1.1f, 1e-4f);
    EXPECT_NEAR(highest, 2.f, 1e-4f);
    EXPECT_NEAR(breath->transform().localScale().x, 2.f, 1e-4f) << "back at the start after 4 s";
    // Four seconds ended on a return to the start; one second more ends on an outward pass, where
    // the growing one is at its largest.
    Seconds(1.f);
    EXPECT_NEAR(grow->transform().localScale().y, 1.1f, 1e-4f) << "ScaleUp peaks at the factor after a pass";
}

}  // namespace
