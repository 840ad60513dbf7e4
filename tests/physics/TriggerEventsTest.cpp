// Trigger contacts across fixed steps: Enter, Stay and Exit, silent ends on removal and disabling, ids that
// go stale, re-binned statics, mover pairs, the order of events, and steps of a turning mover that
// allocate nothing.

#include <optional>

#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestSupport.h"
#include "tests/support/ExpectAssert.h"
#include "tests/window/AllocationCounter.h"

namespace dn {
namespace {

using test::At;
using test::Collider;
using test::StepOnce;
using test::UnitBox;
using Kind = TriggerEventKind;

// Steps a small world by hand and checks which trigger events each step reports. The fixture holds
// a box at the origin and a ball out of its reach; a test moves, removes or disables them, steps,
// and compares the events. The world remembers contacts from one step to the next, so the result
// of a step depends on the steps before it, and a change made between steps shows up in the events
// of the next one. Other tests build their own worlds to check event order, bodies given to
// statics and refused input.
const ShapeDesc kBall = ShapeDesc::Sphere(glm::vec3(0), 0.5f);

// A unit box at the origin (user 100) and a ball (user 1) that moves only when told.
class TriggerTest : public testing::Test {
  protected:
    // Must stay declared before the two ids, whose initialisers add colliders to it. The box is
    // added first and is therefore the older collider.
    PhysicsWorld world;
    ColliderId box = world.AddCollider(Collider(UnitBox(), At({}), 100));
    // Starts with a gap of 2 to the box, since radius 0.5 and half width 0.5 meet at a distance of
    // 1.
    ColliderId ball = world.AddCollider(Collider(kBall, At({-3, 0, 0}), 1, Motion::Moving));

    // Sets the place outright, with y and z at 0; contacts are looked at only in the next step.
    void MoveBall(float x) { world.SetPose(ball, At({x, 0, 0})); }
};

TEST_F(TriggerTest, BallPassingThroughBoxEntersStaysAndExits) {
    struct Expect {
        float x;
        // Empty when the step must report nothing.
        std::optional<Kind> kind;
    };
    // Ball and box touch for |x| <= 1.
    const Expect steps[] = {{-2, {}},        {-1.5f, {}},        {-1, Kind::Enter}, {-0.5f, Kind::Stay},
                            {0, Kind::Stay}, {0.5f, Kind::Stay}, {1, Kind::Stay},   {1.5f, Kind::Exit},
                            {2, {}}};
    // The rows must run in order: x = 1 gives Stay only because the ball was already touching at
    // 0.5, and 1.5 gives Exit for the same reason.
    for (const Expect& step : steps) {
        MoveBall(step.x);
        std::vector<TriggerEvent> events = StepOnce(world);
        SCOPED_TRACE(step.x);
        if (!step.kind) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, *step.kind);
        // The mover comes first in a pair with a static, although the box is older.
        EXPECT_EQ(events[0].a, ball);
        EXPECT_EQ(events[0].b, box);
        EXPECT_EQ(events[0].userA, 1u);
        EXPECT_EQ(events[0].userB, 100u);
    }
}

TEST_F(TriggerTest, LastEventsKeepsTheStepsEvents) {
    MoveBall(0);
    // The handler ignores the event, yet it must remain readable after the step returns.
    world.Step(0.02f, [](const TriggerEvent&) {});
    ASSERT_EQ(world.LastEvents().size(), 1u);
    EXPECT_EQ(world.LastEvents()[0].kind, Kind::Enter);
}

// Each way a contact can end without the pair separating: no Exit then, nothing afterwards, and a fresh Enter
// once the collider is back.
struct SilentEnd {
    const char* name;
    bool endBall;  // otherwise the box
    bool remove;   // otherwise disable
};

// Joins the fixture's world with a parameter, so each way of ending starts from the same box and
// ball.
class SilentEndTest : public TriggerTest, public testing::WithParamInterface<SilentEnd> {};

TEST_P(SilentEndTest, SendsNoExitAndEntersAgainWhenBack) {
    const SilentEnd& c = GetParam();
    MoveBall(0);
    ASSERT_EQ(StepOnce(world).size(), 1u);
    // A reference, so that adding the collider again below stores its new id in the fixture.
    ColliderId& ended = c.endBall ? ball : box;
    // Built at the origin, where both colliders stand during the contact, so the returning one
    // overlaps at once.
    ColliderDesc again =
        c.endBall ? Collider(kBall, At({}), 1, Motion::Moving) : Collider(UnitBox(), At({}), 100);
    if (c.remove) {
        world.RemoveCollider(ended);
        EXPECT_FALSE(world.IsAlive(ended));
    } else {
        world.SetEnabled(ended, false);
    }
    // The first step would show an Exit caused by the ending, the second one that came late.
    EXPECT_TRUE(StepOnce(world).empty());
    EXPECT_TRUE(StepOnce(world).empty());

    if (c.remove) {
        ended = world.AddCollider(again);
    } else {
        world.SetEnabled(ended, true);
    }
    // A Stay here would mean the old contact outlived the collider's absence.
    std::vector<TriggerEvent> events = StepOnce(world);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Enter);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SilentEndTest,
    testing::Values(SilentEnd{"RemoveStatic", false, true}, SilentEnd{"RemoveMover", true, true},
                    SilentEnd{"DisableStatic", false, false}, SilentEnd{"DisableMover", true, false}),
    [](const testing::TestParamInfo<SilentEnd>& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, DisablingAndEnablingBetweenStepsEntersAgain) {
    MoveBall(0);
    ASSERT_EQ(StepOnce(world).size(), 1u);
    // No step runs while the side is disabled, so comparing overlaps from step to step would
    // report Stay. The second side starts from the contact the first has just entered again.
    for (ColliderId side : {ball, box}) {
        world.SetEnabled(side, false);
        world.SetEnabled(side, true);
        std::vector<TriggerEvent> events = StepOnce(world);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, Kind::Enter);
    }
}

TEST_F(TriggerTest, DisabledColliderTakesNoPart) {
    // Spans y from 0.4 to 1.4, so it would touch the ball, which reaches 0.5, if it were enabled.
    ColliderDesc desc = Collider(UnitBox(), At({0, 0.9f, 0}), 200);
    desc.enabled = false;
    ColliderId hidden = world.AddCollider(desc);
    MoveBall(0);
    std::vector<TriggerEvent> events = StepOnce(world);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].b, box);
    EXPECT_FALSE(world.IsEnabled(hidden));
    // Going down from y = 5, the ray would meet the disabled box's top at 1.4 before the enabled
    // box, so the hit shows that rays skip it too.
    std::optional<RaycastHit> hit = world.Raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
}

TEST_F(TriggerTest, RemovedIdReadsGoneAfterItsSlotIsReused) {
    world.RemoveCollider(box);
    ColliderId reused = world.AddCollider(Collider(UnitBox(), At({5, 0, 0}), 300));
    // The slot number is the same but the ids differ, so comparing indices alone cannot tell an
    // old id from a new one.
    EXPECT_EQ(reused.index, box.index);
    EXPECT_NE(reused, box);
    EXPECT_FALSE(world.IsAlive(box));
    EXPECT_TRUE(world.IsAlive(reused));

    // A stale id is the caller's mistake: it must never reach the collider now in its slot.
    DN_EXPECT_ASSERT(world.SetPose(box, At({})), "SetPose: collider");
    DN_EXPECT_ASSERT(world.RemoveCollider(box), "RemoveCollider: collider");
    DN_EXPECT_ASSERT(EXPECT_EQ(world.GetUser(box), 0u), "GetUser: collider");
    // Still at x = 5: the call with the old id did not move the slot's new owner.
    EXPECT_EQ(world.GetPose(reused).position, glm::vec3(5, 0, 0));
    EXPECT_TRUE(world.IsAlive(reused));
    // The ball and the reused slot; the refused removal took nothing away.
    EXPECT_EQ(world.ColliderCount(), 2u);
}

TEST_F(TriggerTest, MovedStaticIsFoundWhereItNowIs) {
    MoveBall(40);
    EXPECT_TRUE(StepOnce(world).empty());
    // Puts an edge of the box on the ball's centre, far from where the box was first added.
    world.SetPose(box, At({40.5f, 0.5f, 0}));
    std::vector<TriggerEvent> events = StepOnce(world);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Enter);
    world.SetPose(box, At({-40, 0, 0}));
    events = StepOnce(world);
    ASSERT_EQ(events.size(), 1u);
    // Moving a static away is a real separation, so unlike removal it does send an Exit.
    EXPECT_EQ(events[0].kind, Kind::Exit);
    // Follows the box to show that it is found again at its newest place.
    MoveBall(-40);
    events = StepOnce(world);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Enter);
}

TEST_F(TriggerTest, StaticWiderThanTheGridIsFound) {
    ColliderId ground = world.AddCollider(Collider(ShapeDesc::Box({}, {50, 0.5f, 50}), At({0, -30, 0}), 7));
    // The ground's top is at y = -29.5, exactly the ball's lowest point, and the ball is 20 off
    // its centre in x and z, so it must be found by its extent.
    world.SetPose(ball, At({20, -29, -20}));
    std::vector<TriggerEvent> events = StepOnce(world);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].b, ground);
    world.RemoveCollider(ground);
    EXPECT_TRUE(StepOnce(world).empty());
}

TEST_F(TriggerTest, MoversMeetOnceAPairWithTheOlderFirst) {
    // The centres are 0.5 apart, within the two radii, and both balls stay clear of the box. Each
    // mover could find the other, yet the pair may be reported only once.
    ColliderId second = world.AddCollider(Collider(kBall, At({-3.5f, 0, 0}), 2, Motion::Moving));
    std::vector<TriggerEvent> events = StepOnce(world);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Enter);
    EXPECT_EQ(events[0].a, ball);
    EXPECT_EQ(events[0].b, second);
    EXPECT_EQ(events[0].userB, 2u);
    events = StepOnce(world);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Stay);
}

TEST(TriggerOrder, ByMoverCreationThenPartnerCreation) {
    PhysicsWorld world;
    // Partners are created in an order unlike their places, so grid order would differ from creation order.
    ColliderId far = world.AddCollider(Collider(UnitBox(), At({0.9f, 0, 0}), 10));
    ColliderId near = world.AddCollider(Collider(UnitBox(), At({-0.9f, 0, 0}), 11));
    ColliderId middle = world.AddCollider(Collider(UnitBox(), At({0, 0.9f, 0}), 12));
    ColliderId first = world.AddCollider(Collider(kBall, At({}), 1, Motion::Moving));
    ColliderId second = world.AddCollider(Collider(kBall, At({0, 0.2f, 0}), 2, Motion::Moving));
    std::vector<TriggerEvent> events = StepOnce(world);
    std::vector<std::pair<ColliderId, ColliderId>> pairs;
    for (const TriggerEvent& e : events) pairs.emplace_back(e.a, e.b);
    // Partners follow in the order they were added, statics and movers alike. The two balls also
    // touch, but their pair appears only under the older one, which makes seven pairs and not
    // eight.
    std::vector<std::pair<ColliderId, ColliderId>> expected = {
        {first, far},  {first, near},  {first, middle}, {first, second},
        {second, far}, {second, near}, {second, middle}};
    EXPECT_EQ(pairs, expected);
}

TEST_F(TriggerTest, HandlersMayRemoveWhatTheyAreTold) {
    ColliderId other = world.AddCollider(Collider(UnitBox(), At({0, 0.5f, 0}), 101));
    MoveBall(0);
    int delivered = 0;
    world.Step(0.02f, [&](const TriggerEvent& e) {
        ++delivered;
        // Here e.b is a box, as the ball is the only mover. Removing one during delivery must not
        // drop the event still to come for the other.
        world.RemoveCollider(e.b);
    });
    EXPECT_EQ(delivered, 2);
    EXPECT_FALSE(world.IsAlive(box));
    EXPECT_FALSE(world.IsAlive(other));
    EXPECT_TRUE(StepOnce(world).empty());
}

// A static that gains a body keeps its contacts, whichever side of the pair is older.
TEST(TriggerBodies, StaticGainingABodyKeepsItsContact) {
    // Once the piece has a body the pair is two movers, and the older goes first. An older piece
    // thus moves from second place to first, and the contact must survive that change of order as
    // a Stay.
    for (bool staticIsOlder : {true, false}) {
        PhysicsWorld world;
        ColliderId piece;
        ColliderId digger;
        if (staticIsOlder) piece = world.AddCollider(Collider(UnitBox(), At({}), 1));
        digger = world.AddCollider(Collider(kBall, At({}), 2, Motion::Moving));
        if (!staticIsOlder) piece = world.AddCollider(Collider(UnitBox(), At({}), 1));
        ASSERT_EQ(StepOnce(world).size(), 1u);
        world.AddBody(piece);
        EXPECT_TRUE(world.IsMoving(piece));
        std::vector<TriggerEvent> events = StepOnce(world);
        ASSERT_EQ(events.size(), 1u) << staticIsOlder;
        EXPECT_EQ(events[0].kind, Kind::Stay);
        EXPECT_EQ(events[0].a, staticIsOlder ? piece : digger);
    }
}

struct BadCollider {
    const char* name;
    ColliderDesc desc;
};

// The shape is valid, so only the pose can be the reason for a refusal.
ColliderDesc WithPose(Pose pose) {
    return Collider(UnitBox(), pose, 9);
}

TEST(TriggerInput, InvalidCollidersAreRefusedWithAWarning) {
    // Each case breaks a single rule; the capsule's axis 3, for instance, is just past the valid 0
    // to 2.
    const BadCollider cases[] = {
        {"NegativeRadius", Collider(ShapeDesc::Sphere({}, -1), At({}), 9)},
        {"NegativeHalfExtent", Collider(ShapeDesc::Box({}, {1, -1, 1}), At({}), 9)},
        {"CapsuleAxisOutOfRange", Collider(ShapeDesc::Capsule({}, 0.5f, 2, 3), At({}), 9)},
        {"NanCentre", Collider(ShapeDesc::Sphere({NAN, 0, 0}, 1), At({}), 9)},
        {"InfinitePosition", WithPose(At({INFINITY, 0, 0}))},
        {"ZeroRotation", WithPose(At({}, glm::quat(0, 0, 0, 0)))},
    };
    PhysicsWorld world;
    for (const BadCollider& c : cases) {
        // Made anew for each case, so the count below covers this one alone.
        test::WarningCapture warnings;
        EXPECT_TRUE(world.AddCollider(c.desc).IsNull()) << c.name;
        EXPECT_EQ(warnings.lines.size(), 1u) << c.name;
    }
    EXPECT_EQ(world.ColliderCount(), 0u);
}

TEST_F(TriggerTest, BadStepIsSkippedWithAWarning) {
    MoveBall(0);
    test::WarningCapture warnings;
    // The ball overlaps the box throughout, so an empty result shows that the step did not run.
    for (float dt : {0.0f, -0.02f, NAN}) EXPECT_TRUE(StepOnce(world, dt).empty());
    EXPECT_EQ(warnings.lines.size(), 3u);
    // The contact is still reported by the next valid step, so the skipped ones did not use it up.
    EXPECT_EQ(StepOnce(world).size(), 1u);
}

TEST(TriggerInput, UnnormalisedRotationIsNormalised) {
    PhysicsWorld world;
    // glm takes w first, so this is the identity at length 2, and dividing by the length gives (1,
    // 0, 0, 0).
    ColliderId id = world.AddCollider(WithPose(At({}, glm::quat(2, 0, 0, 0))));
    EXPECT_EQ(world.GetPose(id).rotation, glm::quat(1, 0, 0, 0));
}

// The digger turns every step; its new rotation must not cost the step an allocation, however many steps it
// turns, while statics sharing one rotation keep theirs.
TEST_F(TriggerTest, ATurningMoverStepsWithoutAllocating) {
    // Spans y from 0 to 1 with radius 0.2, so it dips into the box at the origin, whose top is at
    // 0.5, and stays clear of the next box, which starts at x = 0.5.
    ColliderId pen = world.AddCollider(
        Collider(ShapeDesc::Capsule(glm::vec3(0), 0.2f, 1.f, 1), At({0, 0.5f, 0}), 2, Motion::Moving));
    for (int i = 1; i < 5; ++i)
        world.AddCollider(Collider(UnitBox(), At({float(i), 0, 0}), 100u + uint64_t(i)));
    int events = 0;
    const auto turn = [&](int step) {
        // Turns about the capsule's own axis, so the rotation is new each step while the space it
        // fills, and so its contact, stays the same.
        world.SetPose(pen, At({0, 0.5f, 0}, glm::angleAxis(0.1f * float(step), glm::vec3(0, 1, 0))));
        world.Step(0.02f, [&](const TriggerEvent&) { ++events; });
    };
    for (int step = 0; step < 10; ++step) turn(step);  // the step's buffers reach their size
    // Created only after the warm-up, so that growth of the buffers in the first ten steps is not
    // counted.
    deepnib::test::AllocationCounter allocations;
    for (int step = 10; step < 200; ++step) turn(step);
    EXPECT_EQ(allocations.Count(), 0);
    // One event for each of the 10 warm-up steps and the 190 counted ones.
    EXPECT_EQ(events, 200) << "it touches the box at the origin in every step";
}

}  // namespace
}  // namespace dn
