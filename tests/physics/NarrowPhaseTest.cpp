// Exactness of the overlap tests, seen through the world: a moving collider enters a static one exactly when
// the shapes share a point, whichever side moves.

#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestSupport.h"

namespace dn {
namespace {

using test::At;
using test::Turn;
using test::UnitBox;

// Runs a table of shape pairs through the world and through the bare overlap test, and expects the
// same answer from both. Each table row gives two shapes, their poses and whether they share a
// point. The parameterised test places a row in a new world, steps it once and looks for a single
// Enter, first with one side moving and then with the other. A separate test checks the
// axis-aligned bounds on their own, including bounds that hold a NaN.
const glm::vec3 kY(0, 1, 0);
const glm::vec3 kZ(0, 0, 1);
// A unit box turned 45 degrees reaches half its diagonal, about 0.707, along x, so two such boxes
// meet edge to edge with their centres this far apart. Defined above kPairs because the table
// reads it while being initialised, and initialisation within a file runs from top to bottom.
const float kSqrt2 = std::sqrt(2.0f);

struct PairCase {
    const char* name;
    ShapeDesc a;
    // Carries scale as well as place and turn: a ball of radius 0.5 under scale (1, 3, 1) counts
    // as radius 1.5.
    Pose poseA;
    ShapeDesc b;
    Pose poseB;
    // True also for bare contact, where surfaces meet without any depth.
    bool overlap;
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// raw bytes.
std::ostream& operator<<(std::ostream& os, const PairCase& c) {
    return os << c.name;
}

ShapeDesc Ball(float radius) {
    return ShapeDesc::Sphere(glm::vec3(0), radius);
}
// Height runs from tip to tip, caps included: radius 0.5 and height 2 on axis 1 span y from -1 to
// 1.
ShapeDesc Pill(float radius, float height, int axis) {
    return ShapeDesc::Capsule(glm::vec3(0), radius, height, axis);
}

// Near misses sit beside hits so that a test of bounds alone fails. A ball at (1.1, 1.1, 1.1) is
// about 1.04 from the box corner at 0.5, so radius 1 misses and 1.05 reaches. The box with its own
// rotation ends up at (0, 0, -2), standing 0.5 tall either way along y; were that rotation
// ignored, it would lie along z and wrongly hit the ball at z = -2.45.
const PairCase kPairs[] = {
    {"SpheresApart", Ball(1), At({}), Ball(1), At({2.01f, 0, 0}), false},
    {"SpheresTouching", Ball(1), At({}), Ball(1), At({2, 0, 0}), true},
    {"SphereTouchesBoxFace", Ball(1), At({1.5f, 0, 0}), UnitBox(), At({}), true},
    {"SphereShortOfBoxFace", Ball(1), At({1.51f, 0, 0}), UnitBox(), At({}), false},
    {"SphereInBoundsButOffCorner", Ball(1), At({1.1f, 1.1f, 1.1f}), UnitBox(), At({}), false},
    {"SphereReachesCorner", Ball(1.05f), At({1.1f, 1.1f, 1.1f}), UnitBox(), At({}), true},
    {"SphereTouchesRotatedBoxEdge", Ball(0.25f), At({0.9f, 0, 0}), UnitBox(), At({}, Turn(45, kZ)), true},
    {"SphereOffRotatedBoxFace", Ball(0.25f), At({0.6f, 0.6f, 0}), UnitBox(), At({}, Turn(45, kZ)), false},
    {"BoxesShareFace", UnitBox(), At({}), UnitBox(), At({1, 0, 0}), true},
    {"BoxesShareEdge", UnitBox(), At({}), UnitBox(), At({1, 1, 0}), true},
    {"BoxesApart", UnitBox(), At({}), UnitBox(), At({1.001f, 0, 0}), false},
    {"BoxLocalRotationAndCentre", ShapeDesc::Box({2, 0, 0}, {0.5f, 0.1f, 0.1f}, Turn(90, kZ)),
     At({}, Turn(90, kY)), Ball(0.05f), At({0, 0.54f, -2}), true},
    {"BoxLocalRotationAndCentreMissed", ShapeDesc::Box({2, 0, 0}, {0.5f, 0.1f, 0.1f}, Turn(90, kZ)),
     At({}, Turn(90, kY)), Ball(0.05f), At({0, 0, -2.45f}), false},
    // Only the cross product of the two edges separates these boxes.
    {"RotatedBoxEdgesCross", UnitBox(), At({}, Turn(45, kZ)), UnitBox(),
     At({kSqrt2 - 0.05f, 0, 0}, Turn(45, kY)), true},
    {"RotatedBoxEdgesApart", UnitBox(), At({}, Turn(45, kZ)), UnitBox(),
     At({kSqrt2 + 0.05f, 0, 0}, Turn(45, kY)), false},
    {"CapsuleCapTouchesSphere", Pill(0.5f, 2, 1), At({}), Ball(0.5f), At({0, 1.5f, 0}), true},
    {"CapsuleCapShortOfSphere", Pill(0.5f, 2, 1), At({}), Ball(0.5f), At({0, 1.51f, 0}), false},
    {"CapsuleSideTouchesSphere", Pill(0.5f, 2, 1), At({}), Ball(0.5f), At({1, 0.4f, 0}), true},
    {"CapsuleLiesOnBox", Pill(0.5f, 3, 0), At({0, 1, 0}), UnitBox(), At({}), true},
    {"CapsuleAboveBox", Pill(0.5f, 3, 0), At({0, 1.01f, 0}), UnitBox(), At({}), false},
    {"CapsuleInBoundsButOffBoxEdge", Pill(0.5f, 3, 2), At({0.9f, 0.9f, 0}), UnitBox(), At({}), false},
    {"CapsuleReachesBoxEdge", Pill(0.6f, 3, 2), At({0.9f, 0.9f, 0}), UnitBox(), At({}), true},
    {"CapsulePiercesBox", Pill(0.1f, 4, 0), At({}), UnitBox(), At({}), true},
    {"CapsuleEndInsideBox", Pill(0.1f, 2, 0), At({1.2f, 0.3f, 0.3f}), UnitBox(), At({}), true},
    {"CapsuleTouchesRotatedBoxEdge", Pill(0.25f, 2, 1), At({0.9f, 0, 0}), UnitBox(), At({}, Turn(45, kY)),
     true},
    {"CapsuleBesideRotatedBox", Pill(0.25f, 2, 1), At({1, 0, 0}), UnitBox(), At({}, Turn(45, kY)), false},
    {"CapsulesSideBySide", Pill(0.5f, 2, 1), At({}), Pill(0.5f, 2, 1), At({1, 0.5f, 0}), true},
    {"CapsulesApart", Pill(0.5f, 2, 1), At({}), Pill(0.5f, 2, 1), At({1.01f, 0, 0}), false},
    {"CapsulesCrossTouching", Pill(0.5f, 3, 0), At({}), Pill(0.5f, 3, 2), At({0, 1, 0}), true},
    {"CapsulesCrossApart", Pill(0.5f, 3, 0), At({}), Pill(0.5f, 3, 2), At({0, 1.01f, 0}), false},
    {"CapsulesEndToEnd", Pill(0.5f, 2, 1), At({}), Pill(0.5f, 2, 1), At({0, 2, 0}), true},
    {"ScaledBoxReachesSphere", UnitBox(), At({}, {1, 0, 0, 0}, {2, 1, 1}), Ball(0.5f), At({1.4f, 0, 0}),
     true},
    {"UnscaledBoxMissesSphere", UnitBox(), At({}), Ball(0.5f), At({1.4f, 0, 0}), false},
    {"ScaledSphereGrowsByLargestAxis", Ball(0.5f), At({}, {1, 0, 0, 0}, {1, 3, 1}), UnitBox(),
     At({0, 1.9f, 0}), true},
    {"CapsuleScaledAlongAxisGetsLonger", Pill(0.5f, 2, 1), At({}, {1, 0, 0, 0}, {1, 2, 1}), Ball(0.5f),
     At({0, 2.4f, 0}), true},
    {"CapsuleTurnedByPose", Pill(0.25f, 4, 1), At({}, Turn(90, kZ)), Ball(0.25f), At({1.9f, 0, 0}), true},
};

class NarrowPhase : public testing::TestWithParam<PairCase> {};

TEST_P(NarrowPhase, EntersExactlyWhenShapesShareAPoint) {
    const PairCase& c = GetParam();
    // Swapping the moving side also swaps which shape is looked up among the statics.
    for (bool aMoves : {true, false}) {
        PhysicsWorld world;
        world.AddCollider(test::Collider(c.a, c.poseA, 1, aMoves ? Motion::Moving : Motion::Static));
        world.AddCollider(test::Collider(c.b, c.poseB, 2, aMoves ? Motion::Static : Motion::Moving));
        std::vector<TriggerEvent> events = test::StepOnce(world);
        // Stops the test here on a wrong count, so events[0] below is read only when it exists.
        ASSERT_EQ(events.size(), c.overlap ? 1u : 0u) << (aMoves ? "a moving" : "b moving");
        if (c.overlap) {
            EXPECT_EQ(events[0].kind, TriggerEventKind::Enter);
        }
    }
    // Asks the shape test directly, in both argument orders, so a failure above without one here
    // points to the world's handling.
    EXPECT_EQ(Overlap(MakeWorldShape(c.a, c.poseA), MakeWorldShape(c.b, c.poseB)), c.overlap);
    EXPECT_EQ(Overlap(MakeWorldShape(c.b, c.poseB), MakeWorldShape(c.a, c.poseA)), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(Pairs, NarrowPhase, testing::ValuesIn(kPairs),
                         [](const testing::TestParamInfo<PairCase>& info) {
                             // Becomes part of the test's name, so names in the table must be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// The box test every broadphase candidate goes through, along each axis and from each side: apart, touching
// and overlapping, and a NaN in any of the six bounds, which never touches.
TEST(BoxBounds, IntersectAlongEachAxisFromEachSideAndNeverWithNaN) {
    const Aabb unit{glm::vec3(0.0f), glm::vec3(1.0f)};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            // Shifting 0..1 by 1.5 leaves a gap of 0.5, by 1 shares only a face, and by 0.5
            // overlaps by half.
            for (auto [shift, touches] : {std::pair{1.5f, false}, {1.0f, true}, {0.5f, true}}) {
                Aabb other = unit;
                // Both bounds move together and on one axis only, so the size stays and that axis
                // alone decides the answer.
                other.min[axis] += side * shift;
                other.max[axis] += side * shift;
                EXPECT_EQ(Intersects(unit, other), touches)
                    << "axis " << axis << " side " << side << " by " << shift;
                EXPECT_EQ(Intersects(other, unit), touches) << "swapped, axis " << axis << " side " << side;
            }
        }
        // Comparisons with NaN are false, so a test that asks for overlap refuses it, while one
        // that looks for a gap and finds none would accept it.
        for (int bound = 0; bound < 2; ++bound) {
            Aabb broken = unit;
            (bound ? broken.max : broken.min)[axis] = std::nanf("");
            EXPECT_FALSE(Intersects(unit, broken))
                << "NaN in " << (bound ? "max" : "min") << " of axis " << axis;
            EXPECT_FALSE(Intersects(broken, unit)) << "swapped NaN, axis " << axis;
        }
    }
    // No corner of the outer box lies in the inner one, so checking corners one way round would
    // miss this.
    EXPECT_TRUE(Intersects(unit, Aabb{glm::vec3(0.25f), glm::vec3(0.75f)})) << "one inside the other";
}

}  // namespace
}  // namespace dn
