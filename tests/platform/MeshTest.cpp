// Meshes built by code: the icosphere's size and winding at every detail, the grid, normals recomputed
// from the triangles, and the version and id that tell a copy or a changed mesh from the one a cache holds.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Mesh.h"

namespace {

TEST(MeshTest, IcospheresHaveTheirVertexCountsAndWindOutwardsOnASphereOfDiameterOne) {
    const struct {
        int subdivisions;
        std::size_t vertices;
    } cases[] = {{0, 12}, {1, 42}, {2, 162}, {3, 642}, {4, 2562}, {5, 10242}};
    for (const auto& c : cases) {
        const dn::Mesh sphere = dn::BuildIcosphere(c.subdivisions);
        SCOPED_TRACE(c.subdivisions);
        ASSERT_EQ(sphere.vertexCount(), c.vertices);
        EXPECT_EQ(sphere.triangles().size(), (c.vertices - 2) * 2 * 3) << "Euler: 2V - 4 faces";
        for (std::size_t i = 0; i < sphere.vertexCount(); ++i) {
            EXPECT_NEAR(glm::length(sphere.vertices()[i]), 0.5f, 1e-5f);
            EXPECT_GT(glm::dot(sphere.normals()[i], glm::normalize(sphere.vertices()[i])), 0.99f);
        }
        const auto& t = sphere.triangles();
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const glm::vec3 a = sphere.vertices()[t[i]], b = sphere.vertices()[t[i + 1]],
                            c3 = sphere.vertices()[t[i + 2]];
            ASSERT_GT(glm::dot(glm::cross(b - a, c3 - a), a + b + c3), 0.f) << "triangle " << i / 3;
        }
        EXPECT_NEAR(sphere.boundingRadius(), 0.5f, 1e-5f);
    }
}

TEST(MeshTest, AGridIsASquareFacingUp) {
    const dn::Mesh grid = dn::BuildGrid(4);
    EXPECT_EQ(grid.vertexCount(), 25u);
    EXPECT_EQ(grid.triangles().size(), 4u * 4u * 6u);
    for (const glm::vec3& n : grid.normals()) EXPECT_NEAR(n.y, 1.f, 1e-6f);
    EXPECT_FLOAT_EQ(grid.vertices().front().x, -0.5f);
    EXPECT_FLOAT_EQ(grid.vertices().back().z, 0.5f);
}

TEST(MeshTest, NormalsFollowThePositionsOnlyWhenRecalculated) {
    dn::Mesh grid = dn::BuildGrid(1);
    // Tilt the square about z by 45°: raise the two +x corners.
    std::vector<glm::vec3> tilted = grid.vertices();
    for (glm::vec3& v : tilted) v.y = v.x;
    ASSERT_TRUE(grid.SetVertices(tilted));
    EXPECT_NEAR(grid.normals()[0].y, 1.f, 1e-6f) << "writing positions leaves the old normals";
    grid.RecalculateNormals();
    const glm::vec3 expected = glm::normalize(glm::vec3(-1.f, 1.f, 0.f));
    for (const glm::vec3& n : grid.normals()) EXPECT_NEAR(glm::dot(n, expected), 1.f, 1e-5f);
}

TEST(MeshTest, ChangesBumpTheVersionAndACopyIsANewMesh) {
    dn::Mesh sphere = dn::BuildIcosphere(1);
    const std::uint64_t before = sphere.version();
    std::vector<glm::vec3> moved = sphere.vertices();
    moved[0] *= 0.5f;
    ASSERT_TRUE(sphere.SetVertices(moved));
    EXPECT_GT(sphere.version(), before);

    const dn::Mesh copy = sphere;
    EXPECT_NE(copy.id(), sphere.id());
    EXPECT_EQ(copy.vertices(), sphere.vertices());

    const std::uint64_t now = sphere.version();
    moved.pop_back();
    EXPECT_FALSE(sphere.SetVertices(moved)) << "a different vertex count is refused";
    EXPECT_EQ(sphere.version(), now);
    EXPECT_FALSE(sphere.SetGeometry({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2})) << "index 2 names no vertex";
    EXPECT_FALSE(sphere.SetGeometry({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1})) << "not whole triangles";
    EXPECT_EQ(sphere.vertexCount(), 42u);
}

}  // namespace

namespace {

TEST(MeshTest, NormalsAfterASmallDentEqualAFullRecalculationToTheBit) {
    dn::Mesh sphere = dn::BuildIcosphere(4);
    std::vector<glm::vec3> dented = sphere.vertices();
    for (int round = 0; round < 3; ++round) {
        // Push in every vertex near the top, deeper each round.
        for (glm::vec3& v : dented)
            if (v.y > 0.45f) v *= 0.97f;
        ASSERT_TRUE(sphere.SetVertices(dented));
        sphere.RecalculateNormals();
        dn::Mesh fresh = sphere;  // a copy works its normals out in full
        fresh.RecalculateNormals();
        ASSERT_EQ(sphere.normals(), fresh.normals()) << "round " << round;
    }
    // A change of most vertices takes the full pass, with the same result.
    for (glm::vec3& v : dented) v.x *= 1.5f;
    ASSERT_TRUE(sphere.SetVertices(dented));
    sphere.RecalculateNormals();
    dn::Mesh fresh = sphere;
    fresh.RecalculateNormals();
    EXPECT_EQ(sphere.normals(), fresh.normals());
}

}  // namespace
