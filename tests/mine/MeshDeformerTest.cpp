// Soft ground: the deformer's rings (running sums in single precision), its first-move count, the write
// that follows normals and collider, the 0.05 s collider updater, the digger-distance switch, and the
// finger driver that dents only objects tagged "DeformableMesh".
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/mine/IcosphereBehaviour.h"
#include "game/mine/MeshDeformer.h"
#include "platform/Mesh.h"
#include "platform/MeshFilter.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRaycast.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UISystem.h"

using namespace deepnib;

namespace {

// Builds small meshes in a bare World and checks how a dent moves their vertices, which of them it
// counts, and when normals, collider and renderer follow. The fixture's helpers supply a mesh of
// chosen points, a round mound, and a camera looking straight down on it. Tests of the arithmetic
// call the deformer directly with no frame run, so their numbers depend on the calls alone; the
// collider and finger tests also run frames of 1/60 s. The World holds plain pointers to the
// physics and interface systems, so both have to stay alive until it is gone.
constexpr float kFrame = 1.f / 60.f;

class MeshDeformerTest : public ::testing::Test {
  protected:
    dn::PhysicsSystem physics;  // outlives the World's teardown
    std::unique_ptr<dn::World> world;
    std::unique_ptr<dn::UISystem> ui;

    void SetUp() override {
        // The two folder names stay empty because these tests build their objects in code and load
        // no scene.
        world = std::make_unique<dn::World>(dn::WorldOptions{"", "", 1, false});
        ui = std::make_unique<dn::UISystem>(*world);
        world->AddSystem(&physics);
        world->AddSystem(ui.get());
    }
    void TearDown() override {
        // The World goes first, although the interface was built on it: it still holds the pointer
        // given to AddSystem, so the interface has to exist while the World is torn down.
        world.reset();
        ui.reset();
    }

    // An object whose mesh is the given points (joined by one token triangle), with a deformer.
    MeshDeformer* Points(const std::vector<glm::vec3>& points, glm::vec3 position = glm::vec3(0.f),
                         glm::vec3 scale = glm::vec3(1.f)) {
        dn::GameObject* o = world->CreateObject("Points");
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(scale);
        dn::Mesh mesh;
        // The triangle uses indices 0, 1 and 2, so a caller has to pass at least three points.
        // Further points belong to no triangle, but the deformer moves them all the same.
        EXPECT_TRUE(mesh.SetGeometry(points, {0, 1, 2}));
        o->AddComponent<dn::MeshFilter>()->SetMesh(std::move(mesh));
        o->AddComponent<dn::MeshCollider>();
        // Added last, when mesh and collider are already on the object; the tests then call Deform
        // without running a frame first.
        return o->AddComponent<MeshDeformer>();
    }
    MeshDeformer* Mound(const char* tag) {
        dn::GameObject* o = world->CreateObject("Mound");
        o->SetTag(tag);
        // The tests expect the mound's top at world y = 1, which under a y scale of 2 is 0.5 in
        // the mesh's own space.
        o->transform().SetLocalScale({4.f, 2.f, 4.f});
        o->AddComponent<dn::MeshFilter>()->subdivisions = 4;
        o->AddComponent<dn::MeshRenderer>()->SetMesh(dn::MeshShape::Custom);
        o->AddComponent<dn::MeshCollider>();
        return o->AddComponent<MeshDeformer>();
    }
    void LookDown() {
        dn::GameObject* eye = world->CreateObject("Camera");
        eye->SetTag("MainCamera");
        eye->transform().SetPosition({0.f, 10.f, 0.f});
        // A quarter turn about x carries +z onto -y, so the view goes straight down and the
        // screen's centre meets the top of a mound at the origin.
        eye->transform().SetRotation(glm::quat(glm::radians(glm::vec3(90.f, 0.f, 0.f))));
        eye->AddComponent<dn::Camera>();
    }
    static float Drop(const MeshDeformer& d, std::size_t i, const std::vector<glm::vec3>& before) {
        return d.vertices[i].y - before[i].y;
    }
};

// With rings 0.05 wide, a vertex in ring k (counted from 0) moves by -0.1 + 0.01 * (k + 1). At
// 0.2499 that is ring 4, so -0.05; at 0.3 it is ring 6, so -0.03. A distance on a boundary belongs
// to the outer ring, as 0.05 and 0.1 show.
TEST_F(MeshDeformerTest, TheGameDentHasNineRingsOfTheirOwnDepths) {
    // Points along x at the distances below; the dent pushes along +y, so each one's y is its move.
    const struct {
        float distance;
        float move;
    } cases[] = {{0.f, -0.09f},     {0.025f, -0.09f}, {0.05f, -0.08f},   {0.099f, -0.08f}, {0.1f, -0.07f},
                 {0.2499f, -0.05f}, {0.3f, -0.03f},   {0.3999f, -0.02f}, {0.42f, -0.01f},  {0.4499f, -0.01f},
                 {0.4501f, 0.f},    {0.48f, 0.f},     {0.5f, 0.f},       {2.f, 0.f}};
    std::vector<glm::vec3> points;
    for (const auto& c : cases) points.emplace_back(c.distance, 0.f, 0.f);
    MeshDeformer* d = Points(points);
    const int moved = d->Deform(glm::vec3(0.f), 0.5f, 0.05f, -0.1f, -0.01f, {0.f, 1.f, 0.f});
    int expected = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].distance);
        EXPECT_NEAR(d->vertices[i].y, cases[i].move, 1e-6f);
        // Adds 1 for a case that moves. The points at 0.4501 and 0.48 lie within the radius of 0.5
        // yet stay put, so they are not in the returned count; ten of the fourteen are.
        expected += cases[i].move != 0.f;
    }
    EXPECT_EQ(moved, expected);

    // A dense sweep meets exactly nine depths: the tenth running sum of 0.05 lands just above 0.5.
    std::vector<glm::vec3> sweep;
    // The points run from 0 to 0.4995 in steps of 0.0005, about a hundred to a ring, so no ring
    // can be missed.
    for (int i = 0; i < 1000; ++i) sweep.emplace_back(0.0005f * float(i), 0.f, 0.f);
    MeshDeformer* dense = Points(sweep);
    dense->Deform(glm::vec3(0.f), 0.5f, 0.05f, -0.1f, -0.01f, {0.f, 1.f, 0.f});
    std::set<int> depths;
    // Depths become whole thousandths, so rounding noise in the floats cannot split one ring into
    // two entries. Unmoved points are left out; they would add a tenth entry, 0.
    for (const glm::vec3& v : dense->vertices)
        if (v.y != 0.f) depths.insert(int(std::lround(v.y * 1000.f)));
    EXPECT_EQ(depths.size(), 9u);
    EXPECT_EQ(*depths.begin(), -90);
    EXPECT_EQ(*depths.rbegin(), -10);
}

// The return value counts vertices that move for the first time, while the movement itself adds
// up. Vertex 0 goes down 0.09, then lies 0.09 from the centre, in ring 1, and goes down another
// 0.08: 0.17 in all. AddVert follows the same rule and refuses an index already in the list.
TEST_F(MeshDeformerTest, RepeatedDentsDeepenButCountEachVertexOnce) {
    MeshDeformer* d = Points({{0.f, 0.f, 0.f}, {0.2f, 0.f, 0.f}, {1.f, 0.f, 0.f}});
    EXPECT_EQ(d->Deform(glm::vec3(0.f), 0.5f, 0.05f, -0.1f, -0.01f, {0.f, 1.f, 0.f}), 2);
    EXPECT_EQ(d->Deform(glm::vec3(0.f), 0.5f, 0.05f, -0.1f, -0.01f, {0.f, 1.f, 0.f}), 0);
    EXPECT_NEAR(d->vertices[0].y, -0.17f, 1e-6f) << "moved again, by the ring it now lies in (0.09 away)";
    EXPECT_EQ(d->collectableVert, (std::vector<std::int32_t>{0, 1}));
    EXPECT_NEAR(d->DentDepth(), 0.17f, 1e-6f);
    EXPECT_FALSE(d->AddVert(1));
    EXPECT_TRUE(d->AddVert(2));
    EXPECT_EQ(d->collectableVert.back(), 2);
}

TEST_F(MeshDeformerTest, ARadiusOfZeroOrLessMovesNothingButStillWrites) {
    MeshDeformer* d = Points({{0.f, 0.f, 0.f}, {0.01f, 0.f, 0.f}, {0.f, 0.f, 0.01f}});
    // A reference to the filter's own mesh, so the version read after a call shows whether that
    // call wrote to it.
    const dn::Mesh& mesh = d->gameObject().GetComponent<dn::MeshFilter>()->mesh();
    for (const float radius : {0.f, -1.f}) {
        const std::uint64_t version = mesh.version();
        EXPECT_EQ(d->Deform(glm::vec3(0.f), radius, 0.05f, -0.1f, -0.01f, {0.f, 1.f, 0.f}), 0);
        EXPECT_GT(mesh.version(), version) << "the unchanged vertices are written back";
        EXPECT_TRUE(d->collectableVert.empty());
    }
    EXPECT_EQ(mesh.vertices()[0], glm::vec3(0.f));
}

TEST_F(MeshDeformerTest, DentsWorkInWorldSpaceThroughTheObjectsTransform) {
    // Scaled twice, at x = 10: the vertex at local 0.11 lies 0.22 from the object's centre in the world.
    MeshDeformer* d =
        Points({{0.f, 0.f, 0.f}, {0.11f, 0.f, 0.f}, {0.3f, 0.f, 0.f}}, {10.f, 0.f, 0.f}, glm::vec3(2.f));
    // Distances and moves are world values; the result is stored in the object's space. Vertex 1
    // lies 0.22 away, in ring 4, so it moves -0.05 in the world and -0.025 under the scale of 2.
    EXPECT_EQ(d->Deform({10.f, 0.f, 0.f}, 0.5f, 0.05f, -0.1f, -0.01f, {0.f, 1.f, 0.f}), 2);
    EXPECT_NEAR(d->vertices[0].y, -0.045f, 1e-6f) << "-0.09 in the world is half that in the object";
    EXPECT_NEAR(d->vertices[1].y, -0.025f, 1e-6f) << "world distance 0.22: the fifth ring";
    EXPECT_EQ(d->vertices[2].y, 0.f) << "world distance 0.6";
    EXPECT_NEAR(d->DentDepth(), 0.09f, 1e-6f) << "measured in world units";
}

TEST_F(MeshDeformerTest, NormalsAndColliderAreThoseOfTheShapeBeforeTheCallUntilTheUpdaterCatchesUp) {
    LookDown();
    MeshDeformer* d = Mound("DeformableMesh");
    // With this flag set, Deform refreshes the collider itself, but from the mesh as it stood
    // before the new vertices are written. The ray below therefore still meets the old top.
    d->collisionDetection = true;
    dn::Mesh& mesh = d->gameObject().GetComponent<dn::MeshFilter>()->mesh();
    const std::vector<glm::vec3> normalsBefore = mesh.normals();
    const glm::vec3 top(0.f, 1.f, 0.f);
    // As the driver does: along the surface normal, with a negative strength, so into the surface.
    d->Deform(top, 0.5f, 0.05f, -0.1f, -0.01f, {0.f, 1.f, 0.f});
    EXPECT_EQ(mesh.normals(), normalsBefore) << "normals of the undented sphere";
    EXPECT_EQ(mesh.vertices(), d->vertices);

    const dn::Camera* camera = dn::Camera::Main(*world);
    auto hit = dn::CameraRaycast(physics, *camera, dn::kReferenceScreen * 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.f, 0.01f) << "the collider was refreshed before the write";
    // With the flag off, the second call leaves the collider to the updater, so the final ray
    // tests that path alone.
    d->collisionDetection = false;
    d->Deform(top, 0.5f, 0.05f, -0.1f, -0.01f, {0.f, 1.f, 0.f});
    EXPECT_NE(mesh.normals(), normalsBefore) << "now those of the first dent";
    // Four frames last about 0.067 s, just past the updater's 0.05 s. The two dents add up to 0.09
    // + 0.08 = 0.17 at the top.
    world->Frame(kFrame);
    world->Frame(kFrame);
    world->Frame(kFrame);
    world->Frame(kFrame);
    hit = dn::CameraRaycast(physics, *camera, dn::kReferenceScreen * 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.f - 0.17f, 0.03f) << "within 0.05 s the updater attached the dented mesh";
}

TEST_F(MeshDeformerTest, TheRendererShowsOnlyWhileTheDiggerIsWithinTen) {
    MeshDeformer* d = Mound("DeformableMesh");
    dn::GameObject* pen = world->CreateObject("Pen");
    d->Pen = pen;
    auto* renderer = d->gameObject().GetComponent<dn::MeshRenderer>();
    const struct {
        float x;
        bool shown;
    } cases[] = {{10.f, true}, {10.5f, false}, {3.f, true}, {-10.f, true}, {-10.001f, false}};
    // The mound stands at the origin, so |x| is the distance. Exactly 10 still shows, and the
    // third case checks that a hidden renderer comes back.
    for (const auto& c : cases) {
        pen->transform().SetPosition({c.x, 0.f, 0.f});
        d->PenPositionControl();
        EXPECT_EQ(renderer->enabled(), c.shown) << c.x;
    }
}

TEST_F(MeshDeformerTest, AHeldFingerDentsOnlyWhatIsTaggedDeformable) {
    LookDown();
    world->CreateObject("Driver")->AddComponent<IcosphereBehaviour>();
    MeshDeformer* d = Mound("Untagged");
    // The finger goes down once and stays down while the tag changes, so the driver has to look at
    // the tag of what it hits in each frame, not just at the first touch.
    ui->PointerDown(1, dn::kReferenceScreen * 0.5f);
    world->Frame(kFrame);
    EXPECT_TRUE(d->collectableVert.empty()) << "an untagged hit does nothing";

    d->gameObject().SetTag("DeformableMesh");
    world->Frame(kFrame);
    const std::size_t first = d->collectableVert.size();
    const float depth = d->DentDepth();
    EXPECT_GT(first, 0u);
    EXPECT_GT(depth, 0.f);
    for (int i = 0; i < 5; ++i) world->Frame(kFrame);
    EXPECT_GT(d->DentDepth(), depth) << "the dent deepens while the finger stays";

    ui->PointerUp(1, dn::kReferenceScreen * 0.5f);
    // Read after the lift but before another frame, so the exact comparison below would catch even
    // one more dent.
    const float held = d->DentDepth();
    for (int i = 0; i < 5; ++i) world->Frame(kFrame);
    EXPECT_EQ(d->DentDepth(), held) << "a lifted finger dents nothing";
}

}  // namespace
