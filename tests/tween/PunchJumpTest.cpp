/*
 * Checks the punch and jump motions at two levels: first the plain functions that turn a fraction
 * of the duration into a waypoint, an offset or a position, then the tweens that TweenManager
 * builds for them. The manager tests bind a local vector through a getter and a setter, advance
 * time by hand with Update and read the vector back. Expected values are worked out from the
 * OutQuad curve, 1 - (1 - t)^2, so 0.5 maps to 0.75.
 */
#include "platform/tween/TweenManager.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using dn::Ease;
using dn::TweenManager;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(PunchTest, SegmentsAndWaypointsFollowTheVibrato) {
    EXPECT_EQ(dn::PunchSegmentCount(1.f, 10), 10);
    EXPECT_EQ(dn::PunchSegmentCount(1.4f, 10), 14);
    // 0.1 s at vibrato 10 gives one segment and 0 s gives none, but a punch needs one to go out
    // and one to come back, so the count stops at 2.
    EXPECT_EQ(dn::PunchSegmentCount(0.1f, 10), 2);
    EXPECT_EQ(dn::PunchSegmentCount(0.f, 10), 2);
    // Segment i lasts (i + 1) / 55 of a 10-segment punch.
    EXPECT_FLOAT_EQ(dn::PunchSegmentEnd(0, 10), 1.f / 55.f);
    EXPECT_FLOAT_EQ(dn::PunchSegmentEnd(1, 10), 3.f / 55.f);
    EXPECT_FLOAT_EQ(dn::PunchSegmentEnd(8, 10), 45.f / 55.f);
    // Compared exactly, because a last end just below 1 would leave the final moment outside the
    // segments.
    EXPECT_EQ(dn::PunchSegmentEnd(9, 10), 1.f);

    const glm::vec3 p(0.f, 2.f, 0.f);
    EXPECT_EQ(dn::PunchWaypoint(p, 0, 10, 1.f), p);
    // Waypoint i has size 1 - i / 10 of the punch and odd ones point backwards: 2 * 0.9 = 1.8,
    // negated.
    ExpectNear(dn::PunchWaypoint(p, 1, 10, 1.f), {0.f, -1.8f, 0.f});
    ExpectNear(dn::PunchWaypoint(p, 2, 10, 1.f), {0.f, 1.6f, 0.f});
    ExpectNear(dn::PunchWaypoint(p, 3, 10, 1.f), {0.f, -1.4f, 0.f});
    ExpectNear(dn::PunchWaypoint(p, 3, 10, 0.5f),
               {0.f, -0.7f, 0.f});  // elasticity only shortens the back swings
    ExpectNear(dn::PunchWaypoint(p, 4, 10, 0.5f), {0.f, 1.2f, 0.f});
    // The size rule would leave 0.2 here; the last waypoint is zero instead, so the punch closes
    // on its start.
    EXPECT_EQ(dn::PunchWaypoint(p, 9, 10, 1.f), glm::vec3(0.f));
}

TEST(PunchTest, OffsetPassesThroughTheWaypointsWithOutQuadSegments) {
    const glm::vec3 p(1.f, 0.f, -0.5f);
    ExpectNear(dn::PunchOffset(p, 1.f, 1.f / 55.f), p);
    ExpectNear(dn::PunchOffset(p, 1.f, 3.f / 55.f), dn::PunchWaypoint(p, 1, 10, 1.f));
    // Halfway through the first segment: OutQuad(0.5) of the way to P.
    ExpectNear(dn::PunchOffset(p, 1.f, 0.5f / 55.f), p * 0.75f);
    EXPECT_EQ(dn::PunchOffset(p, 1.f, 0.f), glm::vec3(0.f));
    EXPECT_EQ(dn::PunchOffset(p, 1.f, 1.f), glm::vec3(0.f));
    // No jumps along the way.
    glm::vec3 last(0.f);
    for (int i = 1; i <= 2000; ++i) {
        const glm::vec3 now = dn::PunchOffset(p, 1.f, static_cast<float>(i) / 2000.f);
        // The steepest step is at the very start, about 0.06 for this punch, so 0.1 passes smooth
        // motion and catches a break between segments.
        EXPECT_LT(glm::length(now - last), 0.1f) << i;
        last = now;
    }
}

TEST(PunchTest, TweenEndsExactlyWhereItBegan) {
    TweenManager tweens;
    glm::vec3 scale(1.1f, 0.9f, 1.3f);
    const glm::vec3 begin = scale;
    bool completed = false;
    tweens.Punch([&] { return scale; }, [&](const glm::vec3& v) { scale = v; }, scale * 0.1f, 1.4f,
                 {.onComplete = [&] { completed = true; }});
    bool moved = false;
    // 1.4 s takes about 84 frames; the cap of 120 keeps a tween that never completes from hanging
    // the test.
    for (int frame = 0; frame < 120 && !completed; ++frame) {
        tweens.Update(1.f / 60.f, 1.f / 60.f);
        moved |= scale != begin;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(completed);
    EXPECT_EQ(scale, begin);
}

TEST(PunchTest, TweenReachesStartPlusPunchAtTheFirstWaypoint) {
    TweenManager tweens;
    glm::vec3 position(1.f, 1.f, 1.f);
    tweens.Punch([&] { return position; }, [&](const glm::vec3& v) { position = v; },
                 glm::vec3(0.f, 2.f, 0.f), 1.f);
    tweens.Update(1.f / 55.f, 1.f / 55.f);
    ExpectNear(position, {1.f, 3.f, 1.f});
    // Time is now 3/55, the second waypoint: 1 - 2 * 0.9 = -0.8.
    tweens.Update(2.f / 55.f, 2.f / 55.f);
    ExpectNear(position, {1.f, -0.8f, 1.f});
}

TEST(JumpTest, CurveMovesXZStraightAndHopsOnY) {
    const glm::vec3 a(0.f), b(4.f, 2.f, -8.f);
    // The hop is 4t(1 - t) of the height, 0.75 at a quarter, while the climb to b.y follows
    // OutQuad, 0.4375 at a quarter. Together y is 2.25 + 0.875 = 3.125.
    ExpectNear(dn::JumpPosition(a, b, 3.f, 1, 0.25f), {1.f, 3.f * 0.75f + 2.f * 0.4375f, -2.f});
    ExpectNear(dn::JumpPosition(a, b, 3.f, 1, 0.5f), {2.f, 3.f + 2.f * 0.75f, -4.f});
    EXPECT_EQ(dn::JumpPosition(a, b, 3.f, 1, 1.f), b);
    EXPECT_EQ(dn::JumpPosition(a, b, 3.f, 1, 0.f), a);
    // Two jumps: apex at a quarter, ground (plus the y drift) at half.
    EXPECT_NEAR(dn::JumpPosition(a, b, 3.f, 2, 0.25f).y, 3.f + 2.f * 0.4375f, 1e-5f);
    EXPECT_NEAR(dn::JumpPosition(a, b, 3.f, 2, 0.5f).y, 2.f * 0.75f, 1e-5f);
}

TEST(JumpTest, LinearJumpKeepsXZProportionalToTime) {
    TweenManager tweens;
    glm::vec3 position(1.f, 0.f, 2.f);
    const glm::vec3 end(5.f, -1.f, 10.f);
    tweens.Jump([&] { return position; }, [&](const glm::vec3& v) { position = v; }, end, 3.f, 1, 1.f,
                {.ease = Ease::Linear});
    for (int i = 1; i <= 4; ++i) {
        tweens.Update(0.25f, 0.25f);
        const float t = 0.25f * static_cast<float>(i);
        EXPECT_NEAR(position.x, 1.f + 4.f * t, 1e-5f);
        EXPECT_NEAR(position.z, 2.f + 8.f * t, 1e-5f);
    }
    EXPECT_EQ(position, end);
}

TEST(JumpTest, DefaultEaseIsOutQuadOverTheWholeJumpAndYLandsOnTheEnd) {
    TweenManager tweens;
    glm::vec3 position(0.f);
    const glm::vec3 end(4.f, 1.5f, 0.f);
    bool completed = false;
    tweens.Jump([&] { return position; }, [&](const glm::vec3& v) { position = v; }, end, 3.f, 1, 1.f,
                {.onComplete = [&] { completed = true; }});
    tweens.Update(0.5f, 0.5f);
    EXPECT_NEAR(position.x, 4.f * 0.75f, 1e-5f);
    // Still above the landing height, so the hop is part of y and not just the climb to the end.
    EXPECT_GT(position.y, end.y);
    for (int i = 0; i < 60 && !completed; ++i) tweens.Update(1.f / 60.f, 1.f / 60.f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(position, end);
}

}  // namespace
