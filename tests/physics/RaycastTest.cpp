// Ray casts: the nearest collider, its surface normal and point, nothing behind or beyond reach, and the grid
// walk agreeing with a plain scan of every collider.

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestSupport.h"

namespace dn {
namespace {

using test::At;
using test::Collider;
using test::Turn;
using test::UnitBox;

// Three unit boxes in a row along +x at x = 2, 4, 6.
class RaycastRow : public testing::Test {
  protected:
    PhysicsWorld world;
    // The initialisers call AddCollider, so world has to be declared before this array.
    ColliderId boxes[3] = {world.AddCollider(Collider(UnitBox(), At({2, 0, 0}), 1)),
                           world.AddCollider(Collider(UnitBox(), At({4, 0, 0}), 2)),
                           world.AddCollider(Collider(UnitBox(), At({6, 0, 0}), 3))};
};

TEST_F(RaycastRow, HitsTheNearestAndReportsItsSurface) {
    // The direction has length 3 on purpose. The cast normalises it, so the distance to the face
    // at x = 1.5 comes out as 1.5 and not 0.5.
    std::optional<RaycastHit> hit = world.Raycast({0, 0, 0}, {3, 0, 0}, INFINITY);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, boxes[0]);
    EXPECT_EQ(hit->user, 1u);
    EXPECT_FLOAT_EQ(hit->distance, 1.5f);
    EXPECT_EQ(hit->point, glm::vec3(1.5f, 0, 0));
    EXPECT_EQ(hit->normal, glm::vec3(-1, 0, 0));

    // Coming from the other side, the last box is the nearest, and the normal turns round with the
    // ray: it points back towards the origin.
    hit = world.Raycast({9, 0.2f, 0}, {-1, 0, 0}, INFINITY);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, boxes[2]);
    EXPECT_EQ(hit->normal, glm::vec3(1, 0, 0));
}

TEST_F(RaycastRow, MissesBehindBesideAndBeyondReach) {
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {-1, 0, 0}, INFINITY));
    // The boxes end at y 0.5, so a ray at 0.6 passes just above the whole row.
    EXPECT_FALSE(world.Raycast({0, 0.6f, 0}, {1, 0, 0}, INFINITY));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, 1.49f));
    // The reach includes its end: a face exactly 1.5 away is hit, while 1.49 above falls short.
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, 1.5f));
}

TEST_F(RaycastRow, PassesThroughWhatHoldsItsOriginAndWhatIsDisabled) {
    // The ray starts at the centre of the first box. A shape that holds the origin is skipped,
    // without a hit on its far side, so the second box is found.
    std::optional<RaycastHit> hit = world.Raycast({2, 0, 0}, {1, 0, 0}, INFINITY);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, boxes[1]);
    // A disabled collider stays in the world but no longer stops rays, so the third box is next.
    world.SetEnabled(boxes[1], false);
    hit = world.Raycast({2, 0, 0}, {1, 0, 0}, INFINITY);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, boxes[2]);
}

TEST_F(RaycastRow, MovingCollidersAreHitToo) {
    ColliderId ball =
        world.AddCollider(Collider(ShapeDesc::Sphere({}, 0.25f), At({1, 0, 0}), 9, Motion::Moving));
    // No step has run since the ball was added, so a mover can be hit at once. Its surface at 1 -
    // 0.25 = 0.75 lies before the first box at 1.5.
    std::optional<RaycastHit> hit = world.Raycast({0, 0, 0}, {1, 0, 0}, INFINITY);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ball);
    EXPECT_FLOAT_EQ(hit->distance, 0.75f);
}

TEST_F(RaycastRow, BadRayWarnsAndMisses) {
    test::WarningCapture warnings;
    // A direction of zero length, an origin that is not a number and a negative reach. Each misses
    // and gives exactly one warning, which the count below relies on.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, INFINITY));
    EXPECT_FALSE(world.Raycast({NAN, 0, 0}, {1, 0, 0}, INFINITY));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, -1));
    EXPECT_EQ(warnings.lines.size(), 3u);
}

// A piece reaches back into the cell before its own; the walk must find it there before accepting a farther
// hit from a piece of that cell.
TEST(RaycastGrid, PieceReachingBackAcrossACellIsFoundFirst) {
    PhysicsWorld world;  // cells of 0.25: the thin box sits in [0.75, 1), the wide one in [1, 1.25)
    // The thin box spans x from 0.97 to 1. The wide one spans 0.96 to 1.44, so the ray meets it
    // 0.01 earlier although its centre lies in the next cell.
    world.AddCollider(Collider(ShapeDesc::Box({}, glm::vec3(0.015f)), At({0.985f, 0, 0}), 1));
    world.AddCollider(Collider(ShapeDesc::Box({}, glm::vec3(0.24f)), At({1.2f, 0, 0}), 2));
    std::optional<RaycastHit> hit = world.Raycast({-5, 0, 0}, {1, 0, 0}, INFINITY);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 2u);
    EXPECT_FLOAT_EQ(hit->point.x, 0.96f);
}

// The direction need not have length one, but the distance is always in world units along the
// normalised direction.
struct SurfaceCase {
    const char* name;
    ShapeDesc shape;
    Pose pose;
    glm::vec3 origin;
    glm::vec3 direction;
    float distance;
    glm::vec3 normal;
};

TEST(RaycastSurface, NormalAndDistanceForEachShape) {
    const float diagonal = std::sqrt(0.5f);
    // Worked values: the off-centre ray at y 0.6 meets the unit sphere at x = -sqrt(1 - 0.36) =
    // -0.8, so 5 - 0.8 = 4.2. The ray down at x 0.3 meets the cap around (0, 1) at a height of
    // sqrt(0.25 - 0.09) = 0.4 above its centre, so 5 - 1.4 = 3.6, with the normal (0.3, 0.4) /
    // 0.5. The scaled box has a half height of 0.5 * 4 = 2, so 5 - 2 = 3.
    const SurfaceCase cases[] = {
        {"SphereFromAbove", ShapeDesc::Sphere({}, 1), At({0, 0, 0}), {0, 5, 0}, {0, -1, 0}, 4, {0, 1, 0}},
        {"SphereOffCentre",
         ShapeDesc::Sphere({}, 1),
         At({0, 0, 0}),
         {-5, 0.6f, 0},
         {1, 0, 0},
         4.2f,
         {-0.8f, 0.6f, 0}},
        {"CapsuleSide",
         ShapeDesc::Capsule({}, 0.5f, 3, 1),
         At({}),
         {-5, 0.9f, 0},
         {1, 0, 0},
         4.5f,
         {-1, 0, 0}},
        {"CapsuleCap", ShapeDesc::Capsule({}, 0.5f, 3, 1), At({}), {0, 5, 0}, {0, -1, 0}, 3.5f, {0, 1, 0}},
        {"CapsuleCapFromInsideItsCylinder",
         ShapeDesc::Capsule({}, 0.5f, 3, 1),
         At({}),
         {0.3f, 5, 0},
         {0, -1, 0},
         5 - (1 + 0.4f),
         {0.6f, 0.8f, 0}},
        {"TurnedCapsule",
         ShapeDesc::Capsule({}, 0.5f, 3, 1),
         At({}, Turn(90, {0, 0, 1})),
         {0.9f, 5, 0},
         {0, -1, 0},
         4.5f,
         {0, 1, 0}},
        {"RotatedBoxFace",
         UnitBox(),
         At({}, Turn(45, {0, 0, 1})),
         {-5, -5, 0},
         {1, 1, 0},
         5 * std::sqrt(2.0f) - 0.5f,
         {-diagonal, -diagonal, 0}},
        {"ScaledBox", UnitBox(), At({}, {1, 0, 0, 0}, {1, 4, 1}), {0, -5, 0}, {0, 1, 0}, 3, {0, -1, 0}},
    };
    for (const SurfaceCase& c : cases) {
        // Each shape stands alone in its own world, so no other case can be hit in its place.
        PhysicsWorld world;
        world.AddCollider(Collider(c.shape, c.pose, 1));
        std::optional<RaycastHit> hit = world.Raycast(c.origin, c.direction, INFINITY);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f) << c.name;
        // The length of the difference checks all three components at once, and with them that the
        // normal has length one.
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0, 1e-5f) << c.name;
        EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0, 1e-5f)
            << c.name;
    }
}

// A random scene of small pieces, some large statics and a few movers, cast at from random places.
TEST(RaycastScene, GridWalkAgreesWithAPlainScan) {
    // The answer must not depend on the cell size: small cells spread a piece over more of them,
    // large cells hold more pieces each.
    for (float cellSize : {0.25f, 1.0f}) {
        PhysicsWorld world(PhysicsSettings{cellSize});
        // A fixed seed gives the same scene in each run, so a failing ray can be found again by
        // its number.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-6, 6);
        std::uniform_real_distribution<float> unit(-1, 1);
        std::uniform_real_distribution<float> size(0.05f, 0.2f);
        std::vector<WorldShape> shapes;
        for (int i = 0; i < 3000; ++i) {
            // The small offset keeps three draws near zero from making a vector that cannot be
            // normalised.
            glm::vec3 axis = glm::normalize(glm::vec3(unit(random), unit(random), unit(random)) + 0.01f);
            Pose pose = At({place(random), place(random), place(random)}, Turn(unit(random) * 180, axis));
            ShapeDesc shape = i % 3 == 0 ? ShapeDesc::Box({}, {size(random), size(random), size(random)})
                              : i % 3 == 1
                                  ? ShapeDesc::Sphere({}, size(random))
                                  : ShapeDesc::Capsule({}, size(random), 4 * size(random), i % 7 % 3);
            // Six of the pieces, two of each shape, are made ten times as large, so that some
            // cover many cells.
            if (i % 500 == 0) shape.size *= 10.0f;
            // Pieces 1, 1001 and 2001 move: a sphere, a capsule and a box.
            Motion motion = i % 1000 == 1 ? Motion::Moving : Motion::Static;
            ColliderId id = world.AddCollider(Collider(shape, pose, static_cast<uint64_t>(i), motion));
            // Takes the pose back from the world, so that both sides compute with exactly the same
            // numbers. Position i in this list is the collider with user number i, which is how
            // the two results are matched.
            shapes.push_back(MakeWorldShape(shape, world.GetPose(id)));
        }
        for (int ray = 0; ray < 250; ++ray) {
            // The factor spreads the origins to 9 units either way while the pieces' centres stay
            // within 6, so some rays start outside the scene and others among the pieces.
            glm::vec3 origin = glm::vec3(place(random), place(random), place(random)) * 1.5f;
            glm::vec3 direction =
                glm::normalize(glm::vec3(unit(random), unit(random), unit(random)) + 0.001f);
            // Odd rays have no limit and even ones end after 4 units, so the walk is checked both
            // with and without an end.
            float reach = ray % 2 ? INFINITY : 4.0f;
            std::optional<RaycastHit> hit = world.Raycast(origin, direction, reach);
            direction /= glm::length(direction);  // bit for bit the direction the world casts along
            float best = reach;
            int nearest = -1;
            for (std::size_t i = 0; i < shapes.size(); ++i) {
                std::optional<ShapeHit> h = RaycastShape(shapes[i], origin, direction, best);
                // The first hit counts even when it lies exactly at the reach. After that only a
                // strictly nearer one replaces it, so of two equal hits the lower number stays.
                if (h && (nearest < 0 || h->distance < best)) {
                    best = h->distance;
                    nearest = static_cast<int>(i);
                }
            }
            SCOPED_TRACE(testing::Message() << "cell " << cellSize << " ray " << ray);
            // Both must hit or both must miss; this is an ASSERT since the hit is read below.
            ASSERT_EQ(hit.has_value(), nearest >= 0);
            if (!hit) continue;
            EXPECT_EQ(hit->user, static_cast<uint64_t>(nearest));
            // Compares without tolerance: the same shape, origin and direction must give the same
            // bits by either way.
            EXPECT_EQ(hit->distance, best);
        }
    }
}

}  // namespace
}  // namespace dn
