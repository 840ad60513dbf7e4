/*
 * Holds the text measuring that needs no GL: decoding code points, choosing a cut size and sizing
 * an interface text through a rasteriser. MeasureUiText follows the same path as the drawing code,
 * with MeasureLines inside FitSize.
 */
#include "platform/render/TextMeasure.h"

#include <algorithm>
#include <array>

#include "platform/Utf8.h"

namespace dn {

namespace {
// Must stay in ascending order: PickCutSize takes the first entry that is large enough and falls
// back on the last.
constexpr std::array<int, 16> kCutSizes = {12, 16, 20, 24, 28,  32,  40,  48,
                                           56, 64, 80, 96, 112, 128, 160, 192};
}  // namespace

// Callers loop until at reaches the end, so the decoded length has to be at least 1 for broken
// bytes as well.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const Utf8Decoded d = DecodeUtf8(text, at);
    at += d.length;
    return d.valid ? d.code : char32_t(0xFFFD);
}

// 33 gives 40, so glyphs are normally scaled down; above 192 the largest cut is scaled up.
int PickCutSize(float pixelSize) {
    for (int size : kCutSizes)
        if (static_cast<float>(size) >= pixelSize) return size;
    return kCutSizes.back();
}

glm::vec2 MeasureUiText(const UiText& text, GlyphRasterizer& font) {
    if (text.text.empty() || text.size <= 0.0f) return glm::vec2(0.0f);
    GlyphBitmap bitmap;
    std::vector<TextLine> lines;
    // The block at one size, in reference pixels.
    const auto block = [&](float size) {
        const int cutSize = PickCutSize(size);
        MeasureLines(
            text.text,
            [&](char32_t code) -> std::optional<float> {
                return font.Draw(text.face, cutSize, 0, code, bitmap) ? std::optional<float>(bitmap.advance)
                                                                      : std::nullopt;
            },
            [&](char32_t previous, char32_t code) {
                return font.Kerning(text.face, cutSize, previous, code);
            },
            lines);
        float widest = 0.0f;
        for (const TextLine& line : lines) widest = std::max(widest, line.width);
        const float lineSkip = font.Metrics(text.face, cutSize).lineSkip;
        return glm::vec2(widest, static_cast<float>(lines.size()) * lineSkip) *
               (size / static_cast<float>(cutSize));
    };
    // FitSize tries block at up to two sizes, then it runs once more at the size chosen. A text
    // 200 wide at size 20 with room for 150 is tried next at 15.
    return block(FitSize(text.size, text.minFit, text.rect.z, [&](float size) { return block(size).x; }));
}

}  // namespace dn
