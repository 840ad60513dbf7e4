/*
 * Checks how world points turn into screen positions and back, on a 540 x 960 window whose centre
 * is (540, 960) in reference pixels. The tests that move, turn or widen the shared camera do so
 * first and build the projection from it afterwards, so a change to the camera belongs above that
 * line. Positions come back as optionals, empty for a point behind the camera, so they are
 * asserted before their values are read.
 */
#include "platform/render/CameraProjection.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace dn {
namespace {

class CameraProjectionTest : public ::testing::Test {
  protected:
    RenderCamera camera;
    ScreenCanvas canvas{{540, 960}};
};

TEST_F(CameraProjectionTest, IdentityCameraLooksAlongPositiveZ) {
    const CameraProjection projection(camera, canvas);
    const auto centre = projection.WorldToReference({0, 0, 10});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 540.0f, 1e-2f);
    EXPECT_NEAR(centre->y, 960.0f, 1e-2f);
    const auto right = projection.WorldToReference({1, 0, 10});
    const auto up = projection.WorldToReference({0, 1, 10});
    ASSERT_TRUE(right && up);
    EXPECT_GT(right->x, 540.0f) << "+x shows on the right";
    EXPECT_LT(up->y, 960.0f) << "+y shows higher, and reference y grows down";
}

TEST_F(CameraProjectionTest, PointsBehindTheCameraHaveNoScreenPosition) {
    camera.position = {0, 0, 5};
    const CameraProjection projection(camera, canvas);
    EXPECT_FALSE(projection.WorldToReference({0, 0, 4}));
    EXPECT_TRUE(projection.WorldToReference({0, 0, 6}));
}

TEST_F(CameraProjectionTest, FieldOfViewIsVertical) {
    camera.fovDegrees = 90.0f;
    const CameraProjection projection(camera, canvas);
    // At 90 degrees the top edge of the view is as far up as the point is deep.
    const auto top = projection.WorldToWindow({0, 10, 10});
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->y, 0.0f, 1e-2f);
}

TEST_F(CameraProjectionTest, RotationTurnsTheView) {
    camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const CameraProjection projection(camera, canvas);
    // Turned a quarter about +y, the camera that looked along +z now looks along +x.
    const auto ahead = projection.WorldToReference({10, 0, 0});
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, 540.0f, 1e-2f);
    EXPECT_FALSE(projection.WorldToReference({-10, 0, 0}));
}

TEST_F(CameraProjectionTest, RayThroughAPointHitsWhatShowsThere) {
    camera.position = {1, 2, -3};
    camera.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    const CameraProjection projection(camera, canvas);
    const glm::vec3 target(2.0f, -1.0f, 8.0f);
    const auto screen = projection.WorldToReference(target);
    ASSERT_TRUE(screen);
    const Ray ray = projection.ReferenceToRay(*screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const glm::vec3 toTarget = target - ray.origin;
    const float along = glm::dot(toTarget, ray.direction);
    // Taking away the part of toTarget that runs along the unit direction leaves the ray's
    // distance from the target.
    EXPECT_LT(glm::length(toTarget - along * ray.direction), 1e-3f);
    // A slanting ray meets the near plane a little farther off than nearPlane itself, which the
    // tolerance takes in.
    EXPECT_NEAR(glm::distance(ray.origin, camera.position), camera.nearPlane, 0.05f)
        << "starts on the near plane";
}

}  // namespace
}  // namespace dn
