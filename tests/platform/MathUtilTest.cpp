/*
 * Pins the small maths helpers at the inputs where a plain formula goes wrong: ties, NaN, values
 * beyond int, a zero direction and parameters outside 0 to 1. The tests are independent and share
 * no state.
 */
#include "platform/MathUtil.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(MathUtilTest, RoundToEvenSendsTiesToTheEvenInteger) {
    // Ties go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2. 1e10 does not fit an int, and
    // a bare cast would be undefined, so the result must stop at the end of the range.
    const struct {
        float value;
        int rounded;
    } cases[] = {{0.5f, 0},   {1.5f, 2},  {2.5f, 2},        {3.5f, 4},        {-0.5f, 0}, {-1.5f, -2},
                 {-2.5f, -2}, {0.49f, 0}, {0.51f, 1},       {2.4f, 2},        {2.6f, 3},  {-2.6f, -3},
                 {7.f, 7},    {0.f, 0},   {1e10f, INT_MAX}, {-1e10f, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(dn::RoundToEven(c.value), c.rounded) << c.value;
    EXPECT_EQ(dn::RoundToEven(std::nanf("")), 0);
}

TEST(MathUtilTest, Clamp01) {
    EXPECT_EQ(dn::Clamp01(-1.f), 0.f);
    EXPECT_EQ(dn::Clamp01(0.25f), 0.25f);
    EXPECT_EQ(dn::Clamp01(3.f), 1.f);
    // NaN compares false with both bounds, so a simple clamp could pass it through.
    EXPECT_EQ(dn::Clamp01(std::nanf("")), 0.f);
}

TEST(MathUtilTest, SlerpClampsT) {
    const glm::quat a(1.f, 0.f, 0.f, 0.f);
    const glm::quat b = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
    EXPECT_EQ(dn::Slerp(a, b, -2.f), a);
    EXPECT_EQ(dn::Slerp(a, b, 5.f), b);
    const glm::quat half = dn::Slerp(a, b, 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.f, 1e-3f);
}

TEST(MathUtilTest, LookRotationOfZeroIsIdentityFacingPlusZ) {
    const glm::quat q = dn::LookRotation(glm::vec3(0.f));
    EXPECT_EQ(q, glm::quat(1.f, 0.f, 0.f, 0.f));
    const glm::vec3 forward = q * glm::vec3(0.f, 0.f, 1.f);
    EXPECT_EQ(forward, glm::vec3(0.f, 0.f, 1.f));
}

TEST(MathUtilTest, LookRotationTurnsPlusZOntoForward) {
    // The two vertical directions are parallel to the up axis, where a cross product with up
    // vanishes. The length of 3 checks that the input is normalised.
    const glm::vec3 dirs[] = {
        {1.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, {1.f, 1.f, 1.f}, {0.f, 1.f, 0.f}, {0.f, -3.f, 0.f}};
    for (const glm::vec3& d : dirs) {
        const glm::quat q = dn::LookRotation(d);
        const glm::vec3 f = q * glm::vec3(0.f, 0.f, 1.f);
        const glm::vec3 n = glm::normalize(d);
        EXPECT_NEAR(f.x, n.x, 1e-5f);
        EXPECT_NEAR(f.y, n.y, 1e-5f);
        EXPECT_NEAR(f.z, n.z, 1e-5f);
    }
    // Matching forward leaves the roll about it free, so up is checked as well.
    const glm::vec3 up = dn::LookRotation(glm::vec3(1.f, 0.f, 0.f)) * glm::vec3(0.f, 1.f, 0.f);
    EXPECT_NEAR(up.y, 1.f, 1e-5f);
}

TEST(MathUtilTest, DistanceIsTheLengthOfTheDifference) {
    EXPECT_FLOAT_EQ(dn::Distance(glm::vec3(1.f, 2.f, 3.f), glm::vec3(4.f, 6.f, 3.f)), 5.f);
}

}  // namespace

TEST(MathUtilTest, SaturatingAddHoldsAtTheEndsOfTheIntRange) {
    struct Case {
        int a, b, sum;
    };
    // INT_MAX - 1 plus 1 lands exactly on the limit, and INT_MIN plus INT_MAX is -1 and must not
    // be clamped.
    for (Case c : {Case{1, 2, 3}, Case{INT_MAX, 1, INT_MAX}, Case{INT_MAX - 1, 1, INT_MAX},
                   Case{INT_MAX, INT_MAX, INT_MAX}, Case{INT_MIN, -1, INT_MIN}, Case{INT_MIN, INT_MAX, -1},
                   Case{-5, 3, -2}})
        EXPECT_EQ(dn::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}
