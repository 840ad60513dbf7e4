/*
 * Pins down the exact text that the number formatters return, comparing whole strings. Tables pair
 * chosen floats and integers with the expected text, covering signs, carries, ties, NaN and the
 * infinities. A sweep over float bit patterns then checks the fixed form against digits worked out
 * separately from printf's expansion. The tests share no state and can run in any order.
 */
#include "platform/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

struct GeneralCase {
    float value;
    const char* text;
};

// Plain digits run from 0.0001 up to 9999999; 0.00001 and 1e7 switch to an exponent of at least
// two digits. 9999999.5f is already 10000000 as a float, because neighbouring floats there are 1
// apart.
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
    // Digits after the point, padded with zeros: 7 at 3 decimals is "7.000".
    int decimals;
    const char* text;
};

// Rounding happens twice, first to seven significant digits and then to the decimals asked for. So
// 2.675f, stored just below the tie, becomes 2.675000 and then 2.68.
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

// The seven digits come from the exact binary value. Across a sweep of the floats in [1, 10), among them
// every exact tie at the eighth digit that a stride of 997 meets, six decimals show them all, and they must
// be what the exact expansion printf gives rounds to, half away from zero.
TEST(NumberFormatTest, SevenDigitsAreThoseOfTheExactValue) {
    // Holds only for v in [1, 10), where the exponent is 0: text[0] is the leading digit, text[1]
    // the point and text[8] the eighth digit.
    const auto exact = [](float v) {
        char text[96];
        // Such a float has at most 23 binary places, hence at most 23 decimals, so 60 print it
        // exactly and the eighth digit is not itself rounded.
        std::snprintf(text, sizeof text, "%.60e", static_cast<double>(v));
        std::string digits = std::string(1, text[0]) + std::string(text + 2, text + 8);  // seven digits
        if (text[8] >= '5') {
            int i = 6;
            // Carries through trailing nines: 1.9999996 has the digits 1999999, which become
            // 2000000.
            for (; i >= 0 && digits[size_t(i)] == '9'; --i) digits[size_t(i)] = '0';
            if (i < 0) return std::string("10.000000");
            ++digits[size_t(i)];
        }
        return digits.substr(0, 1) + "." + digits.substr(1);
    };
    uint32_t from = 0, to = 0;
    const float one = 1.f, ten = 10.f;
    std::memcpy(&from, &one, sizeof from);
    std::memcpy(&to, &ten, sizeof to);
    // Positive floats sort like their bit patterns, so stepping the integer walks upwards from 1
    // to just below 10, about 27,000 values.
    for (uint32_t bits = from; bits < to; bits += 997) {
        float v = 0.f;
        std::memcpy(&v, &bits, sizeof v);
        ASSERT_EQ(dn::FormatFixed(v, 6), exact(v)) << "bits " << bits;
        ASSERT_EQ(dn::FormatFixed(-v, 6), "-" + exact(v)) << "bits " << bits;
    }
}

TEST(NumberFormatTest, FixedSpecialValuesAndDecimalRange) {
    EXPECT_EQ(dn::FormatFixed(std::numeric_limits<float>::quiet_NaN(), 1), "NaN");
    EXPECT_EQ(dn::FormatFixed(std::numeric_limits<float>::infinity(), 1), "Infinity");
    // A negative count of decimals acts as 0.
    EXPECT_EQ(dn::FormatFixed(1.25f, -3), "1");
}

TEST(NumberFormatTest, IntIsPlainDigits) {
    // The last case is the largest long long, which would lose digits if it passed through a
    // double.
    const struct {
        long long value;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {-42, "-42"},
                 {1234567, "1234567"},
                 {9223372036854775807LL, "9223372036854775807"}};
    for (const auto& c : cases) EXPECT_EQ(dn::FormatInt(c.value), c.text);
}

}  // namespace
