// Bodies: impulses change velocity by impulse / mass, and each step integrates v += g·dt, then p += v·dt.

#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestSupport.h"

namespace dn {
namespace {

using test::At;
using test::Collider;
using test::StepOnce;
using test::UnitBox;

// Fifty steps of this length make one second.
constexpr float kDt = 0.02f;
const glm::vec3 kGravity(0, -9.81f, 0);

const ShapeDesc kBall = ShapeDesc::Sphere(glm::vec3(0), 0.1f);

TEST(Bodies, FallFollowsSemiImplicitEulerFromRest) {
    PhysicsWorld world;
    glm::vec3 start(1, 50, -2);
    ColliderId id = world.AddCollider(Collider(kBall, At(start), 1, Motion::Moving));
    world.AddBody(id);
    glm::vec3 v(0);
    glm::vec3 p = start;
    // Repeats the world's float operations in the same order, so the results can be compared
    // exactly. Replacing the loop by a closed formula would bring different rounding and break the
    // equality.
    for (int step = 1; step <= 50; ++step) {
        StepOnce(world, kDt);
        v += kGravity * kDt;
        p += v * kDt;
    }
    EXPECT_EQ(world.GetVelocity(id), v);
    EXPECT_EQ(world.GetPose(id).position, p);
    // After one second: v = g, and p = p0 + g·dt²·n(n+1)/2, half a step ahead of the exact parabola.
    EXPECT_NEAR(v.y, -9.81f, 1e-4f);
    // With n = 50 the drop is 9.81 * 0.0004 * 1275, about 5.003, so the ball ends near y = 44.997.
    EXPECT_NEAR(p.y, 50.0f - 9.81f * kDt * kDt * 50 * 51 / 2, 1e-3f);
}

TEST(Bodies, ImpulseChangesVelocityByImpulseOverMass) {
    struct Case {
        float mass;
        glm::vec3 impulse;
    };
    for (const Case& c : {Case{1, {0.5f, 1.5f, -0.75f}}, Case{2, {2, 4, 0}}, Case{0.5f, {-1, 0, 1}}}) {
        PhysicsWorld world;
        ColliderId id = world.AddCollider(Collider(kBall, At({}), 1, Motion::Moving));
        world.AddBody(id, c.mass);
        world.AddImpulse(id, c.impulse);
        glm::vec3 v = c.impulse / c.mass;
        // The impulse acts at once, before any step: {2, 4, 0} on mass 2 reads back as {1, 2, 0}.
        EXPECT_EQ(world.GetVelocity(id), v);
        StepOnce(world, kDt);
        v += kGravity * kDt;
        EXPECT_EQ(world.GetVelocity(id), v);
        // The move uses the velocity after gravity was added. In the second case v.y is 2 - 0.1962
        // = 1.8038, so y becomes about 0.0361.
        EXPECT_EQ(world.GetPose(id).position, v * kDt);
    }
}

TEST(Bodies, BrokenPieceFallsOutOfTheDiggerAndIntoWhatLiesBelow) {
    PhysicsWorld world;
    ColliderId floor = world.AddCollider(Collider(ShapeDesc::Box({}, {2, 0.1f, 2}), At({0, -1, 0}), 9));
    ColliderId piece = world.AddCollider(Collider(UnitBox(), At({}, {1, 0, 0, 0}, glm::vec3(0.25f)), 1));
    ColliderId digger = world.AddCollider(Collider(kBall, At({0, 0.2f, 0}), 2, Motion::Moving));
    // The one event is the piece meeting the digger. This contact has to exist before the piece
    // gets its body, or there would be no Exit to wait for.
    ASSERT_EQ(StepOnce(world).size(), 1u);
    world.AddBody(piece);
    world.AddImpulse(piece, {0, -2, 0});
    bool left = false;
    bool landed = false;
    for (int step = 0; step < 30 && !landed; ++step) {
        for (const TriggerEvent& e : StepOnce(world)) {
            // Piece and digger both move by now, so the Exit is accepted with either of them named
            // first. The floor is static and is expected second.
            if (e.kind == TriggerEventKind::Exit && e.a == piece && e.b == digger) left = true;
            if (e.kind == TriggerEventKind::Exit && e.a == digger && e.b == piece) left = true;
            if (e.kind == TriggerEventKind::Enter && e.a == piece && e.b == floor) landed = true;
        }
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(landed);
}

TEST(Bodies, DisabledColliderStillFallsButMeetsNothing) {
    PhysicsWorld world;
    world.AddCollider(Collider(ShapeDesc::Box({}, {2, 0.5f, 2}), At({0, -0.5f, 0}), 9));
    ColliderDesc desc = Collider(kBall, At({0, 0.5f, 0}), 1, Motion::Moving);
    desc.enabled = false;
    ColliderId id = world.AddCollider(desc);
    world.AddBody(id);
    // The ball drops through the floor's volume, yet no step may report an event. The final
    // height, below its start at 0.5, shows that gravity still acted.
    for (int step = 0; step < 20; ++step) EXPECT_TRUE(StepOnce(world).empty());
    EXPECT_LT(world.GetPose(id).position.y, 0.0f);
}

TEST(Bodies, RemovedBodyStopsWhereItIs) {
    PhysicsWorld world;
    ColliderId id = world.AddCollider(Collider(kBall, At({}), 1, Motion::Moving));
    world.AddBody(id);
    StepOnce(world);
    // Only the body goes. The collider stays in the world and is still marked as moving, but it no
    // longer falls and its velocity reads zero.
    world.RemoveBody(id);
    glm::vec3 stopped = world.GetPose(id).position;
    StepOnce(world);
    EXPECT_FALSE(world.HasBody(id));
    EXPECT_TRUE(world.IsMoving(id));
    EXPECT_EQ(world.GetPose(id).position, stopped);
    EXPECT_EQ(world.GetVelocity(id), glm::vec3(0));
}

TEST(Bodies, MisuseWarnsAndChangesNothing) {
    PhysicsWorld world;
    ColliderId plain = world.AddCollider(Collider(kBall, At({}), 1, Motion::Moving));
    ColliderId body = world.AddCollider(Collider(kBall, At({5, 0, 0}), 2, Motion::Moving));
    test::WarningCapture warnings;
    world.AddImpulse(plain, {1, 0, 0});
    world.AddBody(body, 0.0f);
    world.AddImpulse(body, {NAN, 0, 0});
    world.AddImpulse(body, {1, 0, 0});
    // One warning each for the impulse on a collider without a body, the zero mass and the NaN
    // impulse. The last impulse is valid and shows that the NaN left no trace in the velocity.
    EXPECT_EQ(warnings.lines.size(), 3u);
    EXPECT_EQ(world.GetVelocity(plain), glm::vec3(0));
    EXPECT_EQ(world.GetVelocity(body), glm::vec3(1, 0, 0));  // the bad mass fell back to 1
}

}  // namespace
}  // namespace dn
