#pragma once
// How wide each line of a text is at a cut size: the sum of its glyphs' advances and the kerning between
// them, as TextLayout places them. The layout measures through the atlas; MeasureUiText measures through a
// rasteriser alone, without GL, for checks that a text fits its rectangle.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/GlyphRasterizer.h"
#include "platform/render/RenderFrame.h"

namespace dn {

// Decodes the UTF-8 code point at text[at] and moves at past it; broken sequences give U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& at);

struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;  // cut pixels
};

// Lines split at '\n'. advance(code) gives a glyph's advance, or nullopt for one that is not drawn;
// kerning(previous, code) the kerning before it (previous is 0 at a line's start).
template <class Advance, class Kerning>
void MeasureLines(std::string_view text, Advance&& advance, Kerning&& kerning, std::vector<TextLine>& lines) {
    lines.clear();
    TextLine line;
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t code = NextCodePoint(text, at);
        if (code == U'\n') {
            line.end = start;
            lines.push_back(line);
            line = {at, at, 0.0f};
            previous = 0;
            continue;
        }
        const std::optional<float> width = advance(code);
        if (!width) continue;
        line.width += kerning(previous, code) + *width;
        previous = code;
    }
    line.end = text.size();
    lines.push_back(line);
}

// The size a text that may shrink (minFit below 1) is drawn at: its own when it fits `room`, else as much
// smaller as the room needs, but not below minFit of it. widthAt(size) is the text's width at a size.
template <class Width>
float FitSize(float size, float minFit, float room, Width&& widthAt) {
    if (minFit >= 1.0f || room <= 0.0f) return size;
    float fitted = size;
    // Glyphs are cut at a few sizes and hinted, so width is only nearly proportional to size: a second
    // step takes up what the first missed.
    for (int step = 0; step < 2; ++step) {
        const float width = widthAt(fitted);
        if (width <= room) break;
        fitted *= room / width;
    }
    return std::max(fitted, size * minFit);
}

// The cut size text drawn at pixelSize is rasterised at (the atlas cuts at a fixed set of sizes).
int PickCutSize(float pixelSize);

// The block an interface text fills at the reference resolution, in reference pixels: its widest line, and
// its lines times the line skip.
glm::vec2 MeasureUiText(const UiText& text, GlyphRasterizer& font);

}  // namespace dn
