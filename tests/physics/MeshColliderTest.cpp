// The mesh collider: ray casts through a camera's screen point report the point and the face normal of the
// nearest triangle, in world units through the object's scale; the baked shape changes only when the mesh
// is attached again, and attaching the mesh it already holds does nothing.
#include <memory>

#include <gtest/gtest.h>

#include "platform/MeshFilter.h"
#include "platform/World.h"
#include "platform/camera/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "platform/camera/CameraRaycast.h"

namespace dn {
namespace {

// The camera hangs ten units above the origin, so a ray through the middle of the screen runs
// straight down the y axis. A mesh placed at x = z = 0 is therefore met at its highest point,
// which the tests can work out by hand.
class MeshColliderTest : public testing::Test {
  protected:
    PhysicsSystem physics;  // outlives the World's teardown
    std::unique_ptr<World> world;
    Camera* camera = nullptr;

    void SetUp() override {
        world = std::make_unique<World>(WorldOptions{"", "", 1, false});
        world->AddSystem(&physics);
        // Straight above the origin, looking down.
        GameObject* eye = world->CreateObject("Camera");
        eye->transform().SetPosition({0.f, 10.f, 0.f});
        // Pitching by 90 degrees about x turns the camera's forward direction from +z to -y.
        eye->transform().SetRotation(glm::quat(glm::radians(glm::vec3(90.f, 0.f, 0.f))));
        camera = eye->AddComponent<Camera>();
    }
    void TearDown() override { world.reset(); }

    // Position and scale are set before the collider is added, so a test can cast at once without
    // running a step first. No mesh is attached here: the tests that cast straight away expect the
    // collider to hold the filter's mesh already.
    GameObject* Mound(glm::vec3 position, glm::vec3 scale) {
        GameObject* o = world->CreateObject("Mound");
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->subdivisions = 4;
        o->AddComponent<MeshCollider>();
        return o;
    }
    std::optional<PhysicsHit> Centre() const { return CameraRaycast(physics, *camera, kReferenceScreen * 0.5f); }
};

TEST_F(MeshColliderTest, TheCameraRayHitsTheTopOfTheMeshWithItsFaceNormal) {
    GameObject* mound = Mound({0.f, 1.f, 0.f}, {4.f, 2.f, 4.f});
    const auto hit = Centre();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, mound);
    // A mesh hit fills meshCollider and leaves collider null, so code that reads a hit has to
    // check which of the two is set.
    EXPECT_EQ(hit->collider, nullptr);
    EXPECT_EQ(hit->meshCollider, mound->GetComponent<MeshCollider>());
    EXPECT_NEAR(hit->point.y, 2.f, 0.01f) << "top of a sphere of diameter 1 scaled 2 high at y 1";
    EXPECT_NEAR(hit->point.x, 0.f, 1e-4f);
    EXPECT_GT(hit->normal.y, 0.99f) << "facing the ray, so up";
    // The distance counts from the origin of the camera's ray, not from the camera's position, so
    // the same ray is asked for again to get the expected value.
    EXPECT_NEAR(hit->distance,
                glm::distance(hit->point, camera->ScreenPointToRay(kReferenceScreen * 0.5f).origin), 1e-3f);
}

TEST_F(MeshColliderTest, TheNearerOfAMeshAndATriggerWins) {
    Mound({0.f, 0.f, 0.f}, glm::vec3(2.f));
    GameObject* lid = world->CreateObject("Lid");
    // The mound's top is at y 1, so the lid at y 3 lies between it and the camera.
    lid->transform().SetPosition({0.f, 3.f, 0.f});
    lid->AddComponent<BoxCollider>();
    auto hit = Centre();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, lid);
    // Now the lid is below the mound, whose underside is at y -1, and the ray meets the mound
    // first.
    lid->transform().SetPosition({0.f, -3.f, 0.f});
    physics.FixedStep(*world);  // mirrors the moved box into physics
    hit = Centre();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Mound");
}

TEST_F(MeshColliderTest, AChangedMeshReachesTheColliderOnlyWhenAttachedAgain) {
    GameObject* mound = Mound({0.f, 0.f, 0.f}, glm::vec3(1.f));
    auto* filter = mound->GetComponent<MeshFilter>();
    auto* collider = mound->GetComponent<MeshCollider>();
    Mesh& mesh = filter->mesh();  // the object's own copy, which the collider does not hold yet
    // Attaches the object's own copy, so the edits below go to the very mesh the collider holds.
    collider->SetSharedMesh(filter->sharedMesh());
    ASSERT_NEAR(collider->localBounds().max.y, 0.5f, 1e-5f);

    std::vector<glm::vec3> raised = mesh.vertices();
    // Lifts the whole sphere by one: its top goes from 0.5 to 1.5 and its bottom from -0.5 to 0.5.
    for (glm::vec3& v : raised) v.y += 1.f;
    mesh.SetVertices(raised);
    EXPECT_NEAR(Centre()->point.y, 0.5f, 0.01f) << "still the baked shape";
    collider->SetSharedMesh(filter->sharedMesh());
    EXPECT_NEAR(collider->localBounds().max.y, 0.5f, 1e-5f) << "the same mesh again changes nothing";

    // Detaching first makes the next attach a real change. Without it the collider would still
    // hold this mesh, and the call would return without baking again.
    collider->SetSharedMesh(nullptr);
    EXPECT_FALSE(Centre()) << "nothing attached, nothing hit";
    collider->SetSharedMesh(filter->sharedMesh());
    EXPECT_NEAR(collider->localBounds().max.y, 1.5f, 1e-5f);
    EXPECT_NEAR(collider->localBounds().min.y, 0.5f, 1e-5f);
    EXPECT_NEAR(Centre()->point.y, 1.5f, 0.01f);
    // The baked version tells which state of the mesh the shape was made from; after a fresh bake
    // it equals the mesh's current one.
    EXPECT_EQ(collider->bakedVersion(), mesh.version());
}

TEST_F(MeshColliderTest, DisabledOrInactiveMeshCollidersAreNotHit) {
    GameObject* mound = Mound({0.f, 0.f, 0.f}, glm::vec3(1.f));
    mound->GetComponent<MeshCollider>()->SetEnabled(false);
    // No step runs between the switch and the cast, so enabling and disabling must reach physics
    // at once. The same holds for the object's active state below.
    EXPECT_FALSE(Centre());
    mound->GetComponent<MeshCollider>()->SetEnabled(true);
    EXPECT_TRUE(Centre());
    mound->SetActive(false);
    EXPECT_FALSE(Centre());
    mound->SetActive(true);
    // The top of the mesh is at y 0.5, which is 9.5 below the origin of the ray: a reach of 9.6
    // gets there, a reach of 9 does not.
    EXPECT_TRUE(physics.Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 9.6f));
    EXPECT_FALSE(physics.Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 9.f))
        << "the mesh lies beyond the limit";
}

}  // namespace
}  // namespace dn
