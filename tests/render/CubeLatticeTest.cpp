/*
 * Checks the three steps that decide which faces of packed cubes need drawing. LatticeCubeSize
 * tells whether a model matrix is a plain cube and how large, FacesTowards gives the faces that
 * look at the eye, and a CubeLattice filled through Add answers which faces of a cube are covered
 * by neighbours of the same size. Faces travel as bit masks, so expected values are built with |
 * and & ~.
 */
#include "platform/render/CubeLattice.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace dn {
namespace {

// One bit for each face, so a set of faces fits a byte and zero means none. The values must match
// the masks the lattice code returns.
constexpr std::uint8_t kPlusX = 1, kMinusX = 2, kPlusY = 4, kMinusY = 8, kPlusZ = 16, kMinusZ = 32;

// The matrix scales first, then turns about y, then moves, so neither the scale nor the turn
// affects where the cube's centre lands.
glm::mat4 Placed(glm::vec3 at, glm::vec3 scale, float turnDegrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(turnDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

struct SizeCase {
    const char* name;
    glm::mat4 model;
    // Empty when the matrix does not place a lattice cube. A quarter turn is refused too, although
    // it maps a cube onto itself.
    std::optional<float> size;
};

TEST(LatticeCubeSize, OnlyUnturnedUnmirroredEvenlyScaledCubes) {
    const SizeCase cases[] = {
        {"plain piece", Placed({3, -7, 2}, glm::vec3(0.5f)), 0.5f},
        {"unit cube at the origin", glm::mat4(1.0f), 1.0f},
        {"a quarter turn", Placed({0, 0, 0}, glm::vec3(0.5f), 90.0f), std::nullopt},
        {"a slight turn", Placed({0, 0, 0}, glm::vec3(0.5f), 1.0f), std::nullopt},
        {"stretched", Placed({0, 0, 0}, {0.5f, 0.5f, 0.6f}), std::nullopt},
        {"mirrored", Placed({0, 0, 0}, {-0.5f, -0.5f, -0.5f}), std::nullopt},
        {"shrunk to nothing", Placed({0, 0, 0}, glm::vec3(0.0f)), std::nullopt},
    };
    for (const SizeCase& c : cases) EXPECT_EQ(LatticeCubeSize(c.model), c.size) << c.name;
}

struct FacingCase {
    const char* name;
    glm::vec3 eye;
    std::uint8_t faces;
};

TEST(FacesTowards, FacesWhoseOuterSideHoldsTheEye) {
    const FacingCase cases[] = {
        {"straight in front", {0, 0, -10}, kMinusZ},
        {"above and in front", {0, 5, -10}, kPlusY | kMinusZ},
        {"off a corner", {4, 4, 4}, kPlusX | kPlusY | kPlusZ},
        {"level with the +x face's plane", {0.5f, 0, -10}, kMinusZ},
        {"inside the cube", {0.1f, 0.1f, 0.1f}, 0},
    };
    // A cube of size 1 round the origin has its faces at 0.5 from the centre. The eye must be
    // strictly beyond a face's plane: at x = 0.5 it sees the +x face edge on, so that bit stays
    // clear.
    for (const FacingCase& c : cases) EXPECT_EQ(FacesTowards({0, 0, 0}, 1.0f, c.eye), c.faces) << c.name;
}

// A 3 x 3 x 3 block of half-unit pieces round the origin.
class BlockLattice : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z) lattice.Add(glm::vec3(x, y, z) * 0.5f, 0.5f);
    }
    CubeLattice lattice;
};

TEST_F(BlockLattice, NeighboursCoverTheFacesTheyTouch) {
    EXPECT_EQ(lattice.GetCount(), 27);
    EXPECT_EQ(lattice.CoveredFaces({0, 0, 0}, 0.5f), kAllCubeFaces) << "the middle piece";
    EXPECT_EQ(lattice.CoveredFaces({0.5f, 0.5f, 0.5f}, 0.5f), kMinusX | kMinusY | kMinusZ) << "a corner";
    EXPECT_EQ(lattice.CoveredFaces({0.5f, 0, 0}, 0.5f), kAllCubeFaces & ~kPlusX) << "middle of the +x side";
    // The cube asked about need not be in the lattice: nothing was added at x = 1, yet its
    // neighbour at x = 0.5 covers its -x face.
    EXPECT_EQ(lattice.CoveredFaces({1.0f, 0, 0}, 0.5f), kMinusX) << "a piece just outside the block";
}

TEST_F(BlockLattice, OnlyANeighbourOfTheSameSizeInItsCellCovers) {
    EXPECT_EQ(lattice.CoveredFaces({1.0f, 0, 0}, 0.25f), 0) << "a smaller cube beside the block";
    EXPECT_EQ(lattice.CoveredFaces({0.5f + 1e-4f, 0, 0}, 0.5f), kAllCubeFaces & ~kPlusX)
        << "a float's rounding away still counts";
    EXPECT_EQ(lattice.CoveredFaces({1.03f, 0, 0}, 0.5f), 0) << "a gap between the cubes shows the faces";
}

TEST_F(BlockLattice, ClearForgetsEveryCube) {
    lattice.Clear();
    EXPECT_EQ(lattice.GetCount(), 0);
    EXPECT_EQ(lattice.CoveredFaces({0, 0, 0}, 0.5f), 0);
    // Adding after Clear must work as on a new lattice, with no trace of the earlier cubes.
    lattice.Add({0.5f, 0, 0}, 0.5f);
    EXPECT_EQ(lattice.CoveredFaces({0, 0, 0}, 0.5f), kPlusX);
}

TEST(CubeLattice, AColumnOfFiftyThousandKeepsEveryNeighbour) {
    CubeLattice lattice;
    constexpr int kWidth = 25, kDepth = 4, kRows = 500;
    // Rows run downwards from y = 0, and x is shifted to span -6 to 6, so cells with negative
    // coordinates are looked up as well.
    const auto at = [](int x, int y, int z) { return glm::vec3(x, -y, z) * 0.5f + glm::vec3(-6.0f, 0, 0); };
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int z = 0; z < kDepth; ++z) lattice.Add(at(x, y, z), 0.5f);
    EXPECT_EQ(lattice.GetCount(), kWidth * kDepth * kRows);
    int inside = 0;
    for (int y = 1; y < kRows - 1; ++y)
        for (int x = 1; x < kWidth - 1; ++x)
            for (int z = 1; z < kDepth - 1; ++z)
                inside += lattice.CoveredFaces(at(x, y, z), 0.5f) == kAllCubeFaces;
    // Cubes off the outer layer have all six neighbours: 23 x 2 x 498 = 22908 of the 50000. One
    // lost or misplaced entry would lower the count.
    EXPECT_EQ(inside, (kWidth - 2) * (kDepth - 2) * (kRows - 2));
    // The top corner of the column has neighbours to the +x side, below and to the +z side.
    EXPECT_EQ(lattice.CoveredFaces(at(0, 0, 0), 0.5f), kPlusX | kMinusY | kPlusZ);
}

}  // namespace
}  // namespace dn
