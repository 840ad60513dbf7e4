/*
 * Checks the built-in meshes by properties instead of stored vertex lists. BuildMeshGeometry is
 * called afresh for each kind, and the parameterised tests measure its box, the winding of its
 * triangles and the directions stored at its vertices. Further tests cover what is special to the
 * cube, the prism and the plane. A new kind joins the shared checks through an entry in the list
 * of cases.
 */
#include "platform/render/MeshGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace dn {
namespace {

struct MeshCase {
    const char* name;
    MeshKind kind;
    glm::vec3 halfExtent;  // of the mesh's bounding box
    bool closed;           // a solid around its origin (every face looks away from it)
};

void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshShape : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshShape, FillsItsDocumentedBox) {
    const MeshGeometry mesh = BuildMeshGeometry(GetParam().kind);
    ASSERT_FALSE(mesh.vertices.empty());
    // Starts inside out, so the first vertex sets both corners.
    glm::vec3 low(1e9f), high(-1e9f);
    float farthest = 0.0f;
    for (const MeshVertex& v : mesh.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
        farthest = std::max(farthest, glm::length(v.position));
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(high[axis], GetParam().halfExtent[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(low[axis], -GetParam().halfExtent[axis], 1e-4f) << "axis " << axis;
    }
    // The radius is measured from the origin and not from the box: the cube's corners lie
    // sqrt(0.75), about 0.866, away although its sides are at 0.5.
    EXPECT_FLOAT_EQ(mesh.boundingRadius, farthest);
}

TEST_P(MeshShape, EveryTriangleFacesOutwards) {
    const MeshGeometry mesh = BuildMeshGeometry(GetParam().kind);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        // at() throws on an index past the vertices, so a bad index fails the test instead of
        // reading stray memory.
        const MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
        const MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
        const MeshVertex& c = mesh.vertices.at(mesh.indices[i + 2]);
        // The cross product points to the side from which the corners run counter-clockwise, and
        // its length is twice the area.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 0.0f) << "triangle " << i / 3 << " has no area";
        // The winding must agree with the stored normals, or face culling would remove the side
        // that lighting treats as the front.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
        // A flat mesh through the origin has its centroids in its own plane, so the product would
        // be zero and the check could not pass.
        if (GetParam().closed) {
            const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
            EXPECT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << i / 3 << " faces the inside";
        }
    }
}

TEST_P(MeshShape, NormalsAndOutlineDirectionsAreUnitAndAgree) {
    for (const MeshVertex& v : BuildMeshGeometry(GetParam().kind).vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(v.outward), 1.0f, 1e-4f);
        // The outline direction may lean away from the normal, as at a cube's corner, but must not
        // point to the surface's inner side.
        EXPECT_GE(glm::dot(v.normal, v.outward), 0.0f);
    }
}

// Half extents, so each kind here is one unit tall except the plane, which has no height. The
// capsule is half as wide as the others.
INSTANTIATE_TEST_SUITE_P(Kinds, MeshShape,
                         ::testing::Values(MeshCase{"Cube", MeshKind::Cube, {0.5f, 0.5f, 0.5f}, true},
                                           MeshCase{"Sphere", MeshKind::Sphere, {0.5f, 0.5f, 0.5f}, true},
                                           MeshCase{"Cylinder", MeshKind::Cylinder, {0.5f, 0.5f, 0.5f}, true},
                                           MeshCase{"Cone", MeshKind::Cone, {0.5f, 0.5f, 0.5f}, true},
                                           MeshCase{"Capsule", MeshKind::Capsule, {0.25f, 0.5f, 0.25f}, true},
                                           MeshCase{"Plane", MeshKind::Plane, {0.5f, 0.0f, 0.5f}, false},
                                           // Corners on the x axis, so the flats stand sin 60 out along z.
                                           MeshCase{
                                               "Prism", MeshKind::Prism, {0.5f, 0.5f, 0.4330127f}, true}),
                         [](const ::testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

TEST(MeshGeometry, CubeCornersShareOneOutlineDirection) {
    // A hull pushed along split face normals would tear open at every corner.
    for (const MeshVertex& v : BuildMeshGeometry(MeshKind::Cube).vertices) {
        // The cube is centred on the origin, so a corner's position is also the direction of its
        // diagonal.
        const glm::vec3 diagonal = glm::normalize(v.position);
        EXPECT_NEAR(glm::dot(v.outward, diagonal), 1.0f, 1e-5f);
    }
}

TEST(MeshGeometry, PrismHasSixFlatSidesAndFlatEnds) {
    // Flat shading needs each side's own normal at its corners: a smoothed prism would read as a cylinder.
    std::vector<glm::vec3> sides;
    int tops = 0, bottoms = 0;
    for (const MeshVertex& v : BuildMeshGeometry(MeshKind::Prism).vertices) {
        // A normal along y marks a vertex of an end; the rest belong to the sides.
        if (std::abs(v.normal.y) > 0.999f) {
            // The top's normal has y = 1 and its vertices lie at 0.5; the bottom has -1 and -0.5.
            EXPECT_FLOAT_EQ(v.position.y, 0.5f * v.normal.y) << "an end faces away from the middle";
            ++(v.normal.y > 0.0f ? tops : bottoms);
            continue;
        }
        EXPECT_NEAR(v.normal.y, 0.0f, 1e-5f);
        // Vertices of one side repeat its normal, so only a direction not met before is added. The
        // comparison allows for rounding.
        const bool known = std::any_of(sides.begin(), sides.end(),
                                       [&](glm::vec3 n) { return glm::dot(n, v.normal) > 0.9999f; });
        if (!known) sides.push_back(v.normal);
    }
    // Six level directions that are pairwise 60 degrees apart or more use up the full circle, so
    // the count and the pair check together prove even spacing. Neighbours give a product of 0.5,
    // just below the limit.
    ASSERT_EQ(sides.size(), 6u);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        for (std::size_t j = i + 1; j < sides.size(); ++j)
            EXPECT_LT(glm::dot(sides[i], sides[j]), 0.51f)
                << "sides " << i << " and " << j << " are 60 degrees apart at least";
    }
    EXPECT_GT(tops, 0);
    EXPECT_GT(bottoms, 0);
}

TEST(MeshGeometry, PlaneIsOneQuadFacingUp) {
    const MeshGeometry plane = BuildMeshGeometry(MeshKind::Plane);
    // Two triangles of three indices each.
    EXPECT_EQ(plane.indices.size(), 6u);
    for (const MeshVertex& v : plane.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

}  // namespace
}  // namespace dn
