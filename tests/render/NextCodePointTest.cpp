/*
 * Checks the UTF-8 decoder one sequence at a time. NextCodePoint reads the code point that starts
 * at an offset and moves the offset past the bytes it used, so repeated calls walk a string. Bad
 * input yields U+FFFD and still moves on.
 */
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

namespace dn {
namespace {

struct Utf8Case {
    const char* name;
    std::string_view bytes;
    char32_t first;
    // How far the offset must move, in bytes.
    std::size_t consumed;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, DecodesOneCodePoint) {
    std::size_t at = 0;
    EXPECT_EQ(NextCodePoint(GetParam().bytes, at), GetParam().first);
    EXPECT_EQ(at, GetParam().consumed);
}

// For two bytes, C3 A9 gives 3 * 64 + 41 = 233, which is U+00E9. A missing or wrong continuation
// uses up one byte, so decoding resumes at the next. A complete sequence with a forbidden value is
// skipped whole: 2, 3 or 4 bytes.
INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Decoding,
                         ::testing::Values(Utf8Case{"Ascii", "A$", U'A', 1},
                                           Utf8Case{"TwoBytes", "\xC3\xA9", U'\u00E9', 2},
                                           Utf8Case{"ThreeBytes", "\xE2\x9C\x93", U'\u2713', 3},
                                           Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
                                           Utf8Case{"Truncated", "\xC3", U'\uFFFD', 1},
                                           Utf8Case{"BrokenContinuation", "\xE2\x41\x41", U'\uFFFD', 1},
                                           Utf8Case{"StrayContinuation", "\x80Z", U'\uFFFD', 1},
                                           Utf8Case{"Overlong", "\xC0\x80", U'\uFFFD', 2},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", U'\uFFFD', 3},
                                           Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", U'\uFFFD', 4}),
                         [](const ::testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

TEST(NextCodePoint, WalksAWholeString) {
    const std::string_view text = "$1\xE2\x9C\x93";
    std::u32string decoded;
    // The loop has no step of its own and ends because each call moves the offset.
    for (std::size_t at = 0; at < text.size();) decoded += NextCodePoint(text, at);
    EXPECT_EQ(decoded, U"$1\u2713");
}

}  // namespace
}  // namespace dn
