/*
 * Tests the seeded generator in two ways: exact sequences, which anything replaying from a seed
 * depends on, and the bounds and spread of the ranges built on it. Every generator has a fixed
 * seed, so even the statistical checks give the same outcome on each run.
 */
#include "platform/Random.h"

#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Takes the generator by reference, so a second call continues where the first stopped.
std::vector<std::uint64_t> Draw(dn::Random& r, int n) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.Next());
    return out;
}

TEST(RandomTest, KnownSequenceForASeed) {
    // xoshiro256** seeded through splitmix64; pinned so a change of algorithm cannot slip in unnoticed.
    dn::Random r(42);
    const std::uint64_t expected[] = {0x15780b2e0c2ec716ull, 0x6104d9866d113a7eull, 0xae17533239e499a1ull,
                                      0xecb8ad4703b360a1ull};
    for (const std::uint64_t e : expected) EXPECT_EQ(r.Next(), e);

    // Pins the step from raw draws to a range separately: a change there would leave the values
    // above intact but alter these.
    dn::Random ints(12345);
    const int expectedInts[] = {74, 13, 96, 4, 55, 1, 15, 29, 38, 91};
    for (const int e : expectedInts) EXPECT_EQ(ints.Range(0, 100), e);
}

TEST(RandomTest, SameSeedSameSequence) {
    dn::Random a(7), b(7), c(8);
    const auto sa = Draw(a, 100);
    EXPECT_EQ(sa, Draw(b, 100));
    EXPECT_NE(sa, Draw(c, 100));
    // Seeding again after 100 draws must reset the whole state, not mix into it.
    a.Seed(7);
    EXPECT_EQ(Draw(a, 100), sa);
}

TEST(RandomTest, MixedDrawsRepeat) {
    dn::Random a(99), b(99);
    // Kinds of draw are interleaved because each one advances the same state, so any difference in
    // how much one uses would shift all later values.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(a.Range(-3, 9), b.Range(-3, 9));
        EXPECT_EQ(a.Range(-1.f, 1.f), b.Range(-1.f, 1.f));
        EXPECT_EQ(a.Value(), b.Value());
    }
}

struct IntRangeCase {
    int min, max;
};

TEST(RandomTest, IntRangeExcludesMaxAndReachesBothEnds) {
    // The pair -1, 0 holds the single value -1, which sets both flags at once.
    const IntRangeCase cases[] = {{0, 2}, {0, 4}, {7, 14}, {-5, 5}, {-1, 0}, {0, 13}};
    dn::Random r(1);
    for (const auto& c : cases) {
        bool sawMin = false, sawLast = false;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            sawMin |= v == c.min;
            sawLast |= v == c.max - 1;
        }
        EXPECT_TRUE(sawMin && sawLast) << c.min << ".." << c.max;
    }
}

TEST(RandomTest, IntRangeEdgeCases) {
    dn::Random r(3);
    // An empty range returns its min instead of dividing by a zero width.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(-9, -9), -9);
    for (int i = 0; i < 200; ++i) {
        const int reversed = r.Range(10, 5);  // (5, 10]
        EXPECT_GT(reversed, 5);
        EXPECT_LE(reversed, 10);
        // The width here is 2^32 - 1, which overflows an int, so it must be computed in a wider or
        // unsigned type.
        const int wide = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeStaysInsideBothEnds) {
    const struct {
        float min, max;
    } cases[] = {{0.f, 0.2f}, {-1.f, 1.f}, {1.f, 2.f}, {-1.f, -0.5f}, {2.f, -3.f}, {4.f, 4.f}};
    dn::Random r(5);
    for (const auto& c : cases) {
        // The pair 2, -3 is given in reverse, so the bounds are put in order before checking.
        const float lo = c.min < c.max ? c.min : c.max;
        const float hi = c.min < c.max ? c.max : c.min;
        for (int i = 0; i < 5000; ++i) {
            const float v = r.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

TEST(RandomTest, ValueCoversTheUnitIntervalEvenly) {
    dn::Random r(11);
    int buckets[10] = {};
    for (int i = 0; i < 100000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        // Value may return exactly 1, which would index bucket 10, past the end of the array, so
        // it is counted in the last one.
        ++buckets[v >= 1.f ? 9 : static_cast<int>(v * 10.f)];
    }
    // Each bucket expects 10000 hits with a standard deviation of about 95, so the margin of 500
    // is over five deviations.
    for (const int b : buckets) {
        EXPECT_GT(b, 9500);
        EXPECT_LT(b, 10500);
    }
}

}  // namespace
