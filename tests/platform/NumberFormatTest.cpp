/*
 * Checks number text against exact strings in three styles: general, fixed decimals and whole
 * integers. Both float styles work from the value rounded to seven significant digits, and the
 * cases sit mostly where that rounding, the sign or the notation changes. The same input can
 * therefore print differently from its exact binary value.
 */
#include "platform/NumberFormat.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct GeneralCase {
    float value;
    const char* text;
};

// Plain notation holds up to seven digits before the point and down to 0.0001. Beyond that comes
// an exponent of at least two digits: 9999999 stays plain, 1e7 becomes 1E+07, and 16777216 rounds
// to 1.677722E+07.
TEST(NumberFormatTest, GeneralRoundsToSevenDigitsAndDropsTrailingZeros) {
    const GeneralCase cases[] = {
        {0.f, "0"},
        {-0.f, "0"},
        {12.5f, "12.5"},
        {250.f, "250"},
        {0.3f, "0.3"},
        {0.1f, "0.1"},
        {1.f / 3.f, "0.3333333"},
        {2.f / 3.f, "0.6666667"},
        {-1.5f, "-1.5"},
        {100.f, "100"},
        {123456.7f, "123456.7"},
        {1234567.f, "1234567"},
        {9999999.f, "9999999"},
        {16777216.f, "1.677722E+07"},
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000123f, "0.000123"},
        {1048576.5f, "1048577"},  // an exact tie at the 8th digit goes away from zero
        {-1048576.5f, "-1048577"},
        {3.14159274f, "3.141593"},
        {99.99999f, "99.99999"},
        {999999.94f, "999999.9"},
        {9999999.5f, "1E+07"},
    };
    for (const auto& c : cases) EXPECT_EQ(dn::FormatGeneral(c.value), c.text) << "value " << c.value;
}

TEST(NumberFormatTest, GeneralSpecialValues) {
    EXPECT_EQ(dn::FormatGeneral(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(dn::FormatGeneral(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(dn::FormatGeneral(-std::numeric_limits<float>::infinity()), "-Infinity");
}

struct FixedCase {
    float value;
    int decimals;
    const char* text;
};

// Rounding happens twice: first to seven digits, then half away from zero at the requested
// decimal. 0.45f is really 0.449999988, becomes 0.4500000 and so gives 0.5. Each step rounds in
// one go: 0.0049 at two decimals is 0.00, not 0.005 and then 0.01. A carry may add a digit, as
// 999.96 gives 1000.0, and large values never turn to an exponent.
TEST(NumberFormatTest, FixedRoundsHalfAwayFromZeroOnTheSevenDigitValue) {
    const FixedCase cases[] = {
        {12.25f, 1, "12.3"},
        {0.05f, 1, "0.1"},
        {2.5f, 0, "3"},
        {3.5f, 0, "4"},
        {0.5f, 0, "1"},
        {-2.5f, 0, "-3"},
        {12.34f, 1, "12.3"},
        {0.f, 1, "0.0"},
        {0.f, 0, "0"},
        {-1.5f, 1, "-1.5"},
        {-0.04f, 1, "0.0"},  // rounds to zero: no sign
        {-0.05f, 1, "-0.1"},
        {0.45f, 1, "0.5"},  // 0.449999988 as a float, 0.4500000 at 7 digits
        {0.15f, 1, "0.2"},
        {1.45f, 1, "1.5"},
        {2.675f, 2, "2.68"},  // 2.67499995 as a float
        {999.96f, 1, "1000.0"},
        {9.95f, 1, "10.0"},
        {12.f, 1, "12.0"},
        {1234567.f, 1, "1234567.0"},
        {1e10f, 1, "10000000000.0"},
        {0.004f, 1, "0.0"},
        {0.0049f, 2, "0.00"},
        {0.005f, 2, "0.01"},
        {120.4f, 0, "120"},
        {120.5f, 0, "121"},
        {7.f, 3, "7.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dn::FormatFixed(c.value, c.decimals), c.text) << "value " << c.value << ", " << c.decimals;
    }
}

TEST(NumberFormatTest, FixedSpecialValuesAndDecimalRange) {
    EXPECT_EQ(dn::FormatFixed(std::numeric_limits<float>::quiet_NaN(), 1), "NaN");
    EXPECT_EQ(dn::FormatFixed(std::numeric_limits<float>::infinity(), 1), "Infinity");
    // A negative count of decimals acts as zero, so 1.25 gives 1.
    EXPECT_EQ(dn::FormatFixed(1.25f, -3), "1");
}

TEST(NumberFormatTest, IntIsPlainDigits) {
    const struct {
        long long value;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {-42, "-42"},
                 {1234567, "1234567"},
                 {9223372036854775807LL, "9223372036854775807"}};
    // The largest long long has 19 digits, more than a double can hold, so the integer must not
    // pass through floating point.
    for (const auto& c : cases) EXPECT_EQ(dn::FormatInt(c.value), c.text);
}

}  // namespace
