/*
 * Keeps a regular and a bold font in memory, with an optional fallback pair, and turns code points
 * into metrics, kerning and coverage bitmaps through stb_truetype. Open has to succeed before
 * there is anything to draw; until then Kerning gives 0 and Draw returns false. Draw chooses its
 * font through FaceFor and may take a glyph from the fallback, whereas Metrics and Kerning read
 * the main pair only, so a borrowed glyph does not change the line height.
 */
#include "platform/render/StbGlyphRasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/TextFile.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace dn {

namespace {
constexpr std::size_t kMaxFontBytes = 32u << 20;
}  // namespace

// stb_truetype does not copy the font: info points into bytes, so bytes must stay unchanged and in
// place for as long as info is used. Holding each Face by unique_ptr lets ownership move without
// moving the data.
struct StbGlyphRasterizer::Face {
    std::string bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units

    // With 2048 units to the em, cut size 32 gives 1/64, so an advance of 1024 units becomes 16
    // pixels.
    float Scale(int cutSize) const { return stbtt_ScaleForMappingEmToPixels(&info, float(cutSize)); }
};

#ifdef __EMSCRIPTEN__
std::unique_ptr<GlyphRasterizer> MakeGlyphRasterizer() {
    return std::make_unique<StbGlyphRasterizer>();
}
#endif

// Defined here because Face is incomplete in the header and unique_ptr needs the whole type to
// delete it.
StbGlyphRasterizer::StbGlyphRasterizer() = default;
StbGlyphRasterizer::~StbGlyphRasterizer() = default;

namespace {
// Reads both faces into `into`, or leaves it as it was and says why.
template <class Face>
bool ReadFaces(const std::string& regular, const std::string& bold, std::unique_ptr<Face> (&into)[2],
               std::string& why) {
    // Both fonts load into locals first, so a failure on the bold one cannot leave a mixed pair
    // behind.
    std::unique_ptr<Face> read[2];
    const std::string* paths[2] = {&regular, &bold};
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<Face>();
        std::string reason;
        if (ReadTextFile(*paths[i], kMaxFontBytes, face->bytes, reason) != ReadStatus::Ok) {
            why = "font " + *paths[i] + " is missing" + (reason.empty() ? "" : " (" + reason + ")");
            return false;
        }
        const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
        // Index 0 picks the first font when the file is a collection; a negative offset means the
        // data is not a recognised font.
        const int offset = stbtt_GetFontOffsetForIndex(data, 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
            why = "font " + *paths[i] + " is not a TrueType or OpenType font";
            return false;
        }
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        read[i] = std::move(face);
    }
    into[0] = std::move(read[0]);
    into[1] = std::move(read[1]);
    return true;
}
}  // namespace

// The old pair is dropped before reading, so a failed Open leaves no main font, unlike
// SetFallback, where a failed read keeps the earlier pair.
bool StbGlyphRasterizer::Open(const std::string& regular, const std::string& bold, std::string& why) {
    faces_[0].reset();
    faces_[1].reset();
    return ReadFaces(regular, bold, faces_, why);
}

bool StbGlyphRasterizer::SetFallback(const std::string& regular, const std::string& bold, std::string& why) {
    if (regular.empty() && bold.empty()) {
        fallbacks_[0].reset();
        fallbacks_[1].reset();
        return true;
    }
    return ReadFaces(regular, bold, fallbacks_, why);
}

// Glyph 0 means the font lacks the code point. The fallback is taken only when it really has the
// glyph; otherwise the main face comes back with glyph 0. Without a main face the result is null,
// even if a fallback is loaded.
const StbGlyphRasterizer::Face* StbGlyphRasterizer::FaceFor(FontFace face, char32_t codePoint,
                                                            int& glyph) const {
    const Face* own = faces_[static_cast<int>(face)].get();
    glyph = own ? stbtt_FindGlyphIndex(&own->info, int(codePoint)) : 0;
    if (!own || glyph != 0 || codePoint == 0) return own;
    const Face* fallback = fallbacks_[static_cast<int>(face)].get();
    const int other = fallback ? stbtt_FindGlyphIndex(&fallback->info, int(codePoint)) : 0;
    if (other == 0) return own;
    glyph = other;
    return fallback;
}

// Rounded up as FreeType does, so both rasterisers lay out lines alike.
FontMetrics StbGlyphRasterizer::Metrics(FontFace face, int cutSize) {
    const Face* f = faces_[static_cast<int>(face)].get();
    if (!f) return {};
    const float scale = f->Scale(cutSize);
    // Descent is normally negative, so subtracting it adds height. At a scale of 1/64, ascent
    // 1900, descent -500 and no gap give 29.7 and 37.5, rounded up to 30 and 38.
    return {std::ceil(float(f->ascent) * scale),
            std::ceil(float(f->ascent - f->descent + f->lineGap) * scale)};
}

float StbGlyphRasterizer::Kerning(FontFace face, int cutSize, char32_t previous, char32_t codePoint) {
    const Face* f = faces_[static_cast<int>(face)].get();
    if (!f || previous == 0) return 0.0f;
    // Kerning pairs only within one font: none across the fallback's glyphs.
    if (!stbtt_FindGlyphIndex(&f->info, int(previous)) || !stbtt_FindGlyphIndex(&f->info, int(codePoint)))
        return 0.0f;
    const int units = stbtt_GetCodepointKernAdvance(&f->info, int(previous), int(codePoint));
    return std::round(float(units) * f->Scale(cutSize));
}

bool StbGlyphRasterizer::Draw(FontFace face, int cutSize, int outline, char32_t codePoint, GlyphBitmap& out) {
    int glyph = 0;
    const Face* f = FaceFor(face, codePoint, glyph);
    if (!f) return false;
    // Code point 0 is let through, so a caller can ask for the font's missing-glyph shape on
    // purpose.
    if (glyph == 0 && codePoint != 0) return false;
    const float scale = f->Scale(cutSize);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f->info, glyph, &advance, &bearing);
    // Set before the empty check, so a space returns true with its advance and no coverage.
    out.advance = std::round(float(advance) * scale);
    out.coverage.clear();
    out.size = {0, 0};
    out.origin = {0, 0};
    if (stbtt_IsGlyphEmpty(&f->info, glyph)) return true;

    int width = 0, height = 0, x = 0, y = 0;
    if (outline == 0) {
        unsigned char* bitmap = stbtt_GetGlyphBitmap(&f->info, scale, scale, glyph, &width, &height, &x, &y);
        if (!bitmap) return true;
        out.coverage.assign(bitmap, bitmap + std::size_t(width) * height);
        stbtt_FreeBitmap(bitmap, nullptr);
    } else {
        // Distances in whole pixels around the glyph, 128 on its edge: an outline of r pixels covers what
        // lies within r of the edge, with a one-pixel ramp so it stays smooth.
        constexpr unsigned char kEdge = 128;
        // Spreads the values below the edge over the whole padding: outline 3 pads by 4 pixels at
        // 31.75 a pixel, so the field falls to 1 at 4 pixels out.
        const float perPixel = float(kEdge - 1) / float(outline + 1);
        unsigned char* field =
            stbtt_GetGlyphSDF(&f->info, scale, glyph, outline + 1, kEdge, perPixel, &width, &height, &x, &y);
        if (!field) return true;
        out.coverage.resize(std::size_t(width) * height);
        for (std::size_t i = 0; i < out.coverage.size(); ++i) {
            const float outside = (float(kEdge) - float(field[i])) / perPixel;  // pixels beyond the edge
            // For outline 3, a value of 128 lies on the edge and 3.5 clamps to full cover; a value
            // of 1 is 4 pixels out and -0.5 clamps to none. Values inside the glyph also reach
            // full cover, so the result is a filled, widened shape.
            const float cover = std::clamp(float(outline) + 0.5f - outside, 0.0f, 1.0f);
            out.coverage[i] = static_cast<std::uint8_t>(std::lround(cover * 255.0f));
        }
        stbtt_FreeSDF(field, nullptr);
    }
    out.size = {width, height};
    // The offset from the pen position on the baseline to the bitmap's top left, y down; for an
    // outline it already includes the padding.
    out.origin = {x, y};
    return true;
}

}  // namespace dn
