// The stand-ins used where the standard library has no floating-point charconv must give the library's
// answers exactly: saves, traces and state lines are compared byte for byte across builds.
#include "platform/FloatText.h"

#include <gtest/gtest.h>

#include <bit>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Gives the shortest text that reads back as the same float. to_chars writes no closing NUL, so
// the string is cut at the pointer it returns.
std::string Library(float value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string StandIn(float value) {
    char buffer[64];
    return std::string(buffer, dn::detail::WriteShortestFloatByDigits(buffer, buffer + sizeof buffer, value));
}

TEST(FloatTextTest, TheStandInWritesWhatToCharsWrites) {
    // Picked for the edges: both zeros, values around the switch between plain and exponent
    // notation, subnormals such as 3e-41, the limits and the infinities.
    const float named[] = {0.f,
                           -0.f,
                           0.1f,
                           1.f,
                           -2.5f,
                           100.f,
                           1234567.f,
                           12345678.f,
                           1e7f,
                           1e-4f,
                           1e-5f,
                           123.456f,
                           1e30f,
                           3e-41f,
                           16777216.f,
                           0.3f,
                           1e+21f,
                           9.99e-5f,
                           2.5e-10f,
                           65536.f,
                           1e6f,
                           1.5e6f,
                           0.001f,
                           25000.f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (float v : named)
        EXPECT_EQ(StandIn(v), Library(v)) << "bits " << std::hex << std::bit_cast<uint32_t>(v);
    // The seed is fixed and the standard defines this generator's output, so a failure comes back
    // at the same value on each run.
    std::mt19937 random(20261225);
    for (int i = 0; i < 200000; ++i) {
        uint32_t bits = random();
        float v;
        // Random bits, not random numbers, reach the whole range of exponents, both signs and the
        // subnormals. memcpy moves them without a conversion.
        std::memcpy(&v, &bits, sizeof v);
        if (std::isnan(v)) continue;
        ASSERT_EQ(StandIn(v), Library(v)) << "bits " << std::hex << bits;
    }
    // Money and prices: whole numbers and cents across the game's range.
    for (int cents = 0; cents < 200000; cents += 7) {
        // Steps of 7 share no factor with 100, so every ending from .00 to .99 comes up between 0
        // and 1999.97.
        const float v = float(cents) / 100.f;
        ASSERT_EQ(StandIn(v), Library(v)) << v;
    }
}

TEST(FloatTextTest, TheStandInParsesWhatFromCharsParses) {
    // Many of these are texts that strtod takes and from_chars does not: a leading plus, a leading
    // space, hexadecimal. "1e39" splits the two types, being too large for a float but not for a
    // double.
    const char* texts[] = {
        "0",   "-0",  "0.1",  "1e30", "1e39", "-1e39", "1e-50", "3e-41",
        "abc", "",    "+1",   " 1",   "1 ",   "1e",    "0x10",  ".5",
        "5.",  "-.5", "1e+5", "inf",  "nan",  "-inf",  "2.0",   "340282346638528859811704183484516925440"};
    for (const char* text : texts) {
        float a = -7.f, b = -7.f;
        const auto r = std::from_chars(text, text + std::strlen(text), a);
        // Success means the whole text was used. from_chars alone accepts "1 " and "1e" and stops
        // after the 1, which must count as a failure here.
        const bool library = r.ec == std::errc() && r.ptr == text + std::strlen(text);
        const bool standIn = dn::detail::ParseFloatByStrtod(text, b);
        EXPECT_EQ(standIn, library) << '"' << text << '"';
        if (library && standIn) {
            // Bytes are compared because == calls 0 and -0 equal and a NaN unequal to itself.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << '"' << text << '"';
        }
        double c = -7.0, d = -7.0;
        const auto rd = std::from_chars(text, text + std::strlen(text), c);
        const bool libraryDouble = rd.ec == std::errc() && rd.ptr == text + std::strlen(text);
        EXPECT_EQ(dn::detail::ParseDoubleByStrtod(text, d), libraryDouble) << '"' << text << '"';
        if (libraryDouble) {
            EXPECT_EQ(std::memcmp(&c, &d, sizeof c), 0) << '"' << text << '"';
        }
    }
}

}  // namespace
