// The desktop's and the browser's rasterisers must lay text out alike: the same line metrics, advances and
// ink boxes within a pixel or two, and outlines that widen a glyph by their width on each side.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/StbGlyphRasterizer.h"
#include "platform/render/TtfGlyphRasterizer.h"

namespace {

using dn::FontFace;
using dn::GlyphBitmap;

// Both corners are inclusive, so size() adds one. The default box, min 0 and max -1, is the blank
// one: its size comes out as 0 by 0.
struct Ink {
    glm::ivec2 min{0}, max{-1};  // from the pen on the baseline, y down
    bool blank() const { return max.x < min.x; }
    glm::ivec2 size() const { return max - min + 1; }
};

// Finds the box in bitmap pixels first and shifts it by the bitmap's origin at the end, so that
// two rasterisers which pad their bitmaps differently can still be compared from the same pen
// position.
Ink InkOf(const GlyphBitmap& bitmap) {
    // The box starts inside out, min past the last pixel and max before the first, so the first
    // inked pixel sets both corners. A bitmap of size zero skips the loops and stays blank.
    Ink ink{bitmap.size, glm::ivec2(-1)};
    for (int y = 0; y < bitmap.size.y; ++y)
        for (int x = 0; x < bitmap.size.x; ++x)
            if (bitmap.coverage[std::size_t(y) * bitmap.size.x + x] > 0) {
                ink.min = glm::min(ink.min, glm::ivec2(x, y));
                ink.max = glm::max(ink.max, glm::ivec2(x, y));
            }
    // With no ink min still holds the bitmap's size, so the default box is returned instead.
    if (ink.blank()) return {};
    return {ink.min + bitmap.origin, ink.max + bitmap.origin};
}

class GlyphRasterizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string folder = dn::GlyphAtlas::FindFontFolder();
        std::string why;
        // Both open the same two files, so a difference in a test comes from the rasterisers and
        // not the fonts. A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(ttf_.Open(folder + "/DejaVuSans.ttf", folder + "/DejaVuSans-Bold.ttf", why)) << why;
        ASSERT_TRUE(stb_.Open(folder + "/DejaVuSans.ttf", folder + "/DejaVuSans-Bold.ttf", why)) << why;
    }

    dn::TtfGlyphRasterizer ttf_;
    dn::StbGlyphRasterizer stb_;
};

TEST_F(GlyphRasterizerTest, BothLayTextOutAlike) {
    for (FontFace face : {FontFace::Regular, FontFace::Bold}) {
        for (int size : {16, 48, 128}) {
            SCOPED_TRACE(testing::Message() << "bold " << (face == FontFace::Bold) << ", " << size << " px");
            const dn::FontMetrics a = ttf_.Metrics(face, size), b = stb_.Metrics(face, size);
            EXPECT_NEAR(a.ascent, b.ascent, 1.0f);
            EXPECT_NEAR(a.lineSkip, b.lineSkip, 1.0f);
            // The set includes a descender (g), marks that sit low (. and ,), a letter past ASCII
            // (U+00E9) and a space, which takes the blank path below.
            for (char32_t c : std::u32string(U"Ag$0.,W\u00e9 ")) {
                SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned(c));
                for (int outline : {0, 4}) {
                    GlyphBitmap x, y;
                    ASSERT_TRUE(ttf_.Draw(face, size, outline, c, x));
                    ASSERT_TRUE(stb_.Draw(face, size, outline, c, y));
                    EXPECT_NEAR(x.advance, y.advance, 1.0f);
                    const Ink p = InkOf(x), q = InkOf(y);
                    ASSERT_EQ(p.blank(), q.blank());
                    // A blank glyph has no edges to compare; its advance was checked above.
                    if (p.blank()) continue;
                    // Hinting may move an edge by a pixel, an outline's soft rim by one more.
                    const int slack = 2 + outline / 2;
                    // The slack is 2 pixels without an outline and 2 + 4 / 2 = 4 with the outline
                    // of 4.
                    EXPECT_LE(glm::abs(p.min.x - q.min.x), slack) << "outline " << outline;
                    EXPECT_LE(glm::abs(p.min.y - q.min.y), slack) << "outline " << outline;
                    EXPECT_LE(glm::abs(p.max.x - q.max.x), slack) << "outline " << outline;
                    EXPECT_LE(glm::abs(p.max.y - q.max.y), slack) << "outline " << outline;
                }
            }
        }
    }
}

TEST_F(GlyphRasterizerTest, AnOutlineWidensTheGlyphByItsWidthOnEachSide) {
    for (dn::GlyphRasterizer* r :
         {static_cast<dn::GlyphRasterizer*>(&ttf_), static_cast<dn::GlyphRasterizer*>(&stb_)}) {
        GlyphBitmap plain, outlined;
        ASSERT_TRUE(r->Draw(FontFace::Bold, 64, 0, U'H', plain));
        ASSERT_TRUE(r->Draw(FontFace::Bold, 64, 6, U'H', outlined));
        // Sizes are compared, not corners, so the bitmaps' origins cancel out. An outline of 6
        // adds 6 on each side, 12 in width and 12 in height.
        const glm::ivec2 grown = InkOf(outlined).size() - InkOf(plain).size();
        EXPECT_NEAR(grown.x, 12, 2);
        EXPECT_NEAR(grown.y, 12, 2);
    }
}

TEST_F(GlyphRasterizerTest, KerningPullsAPairTogetherInBoth) {
    for (dn::GlyphRasterizer* r :
         {static_cast<dn::GlyphRasterizer*>(&ttf_), static_cast<dn::GlyphRasterizer*>(&stb_)}) {
        EXPECT_LT(r->Kerning(FontFace::Regular, 64, U'A', U'V'), 0.0f);
        // Zero in place of the first character means there is no pair, so the result must be
        // exactly zero.
        EXPECT_EQ(r->Kerning(FontFace::Regular, 64, 0, U'V'), 0.0f);
    }
}

TEST(StbGlyphRasterizerTest, AMissingOrBrokenFontIsNamed) {
    dn::StbGlyphRasterizer stb;
    std::string why;
    EXPECT_FALSE(stb.Open("/nonexistent/DejaVuSans.ttf", "/nonexistent/DejaVuSans-Bold.ttf", why));
    EXPECT_NE(why.find("/nonexistent/DejaVuSans.ttf"), std::string::npos) << why;
    EXPECT_FALSE(stb.Open(DEEPNIB_SOURCE_DIR "/README.md", DEEPNIB_SOURCE_DIR "/README.md", why));
    EXPECT_NE(why.find("is not a TrueType or OpenType font"), std::string::npos) << why;
    GlyphBitmap bitmap;
    // Both calls to Open above failed, so this also checks that a failed Open leaves no
    // half-loaded face to draw from.
    EXPECT_FALSE(stb.Draw(FontFace::Regular, 16, 0, U'A', bitmap)) << "an unopened face draws nothing";
}

}  // namespace
