#pragma once
// Turns a font's glyphs into coverage bitmaps for the GlyphAtlas. Two make the same glyphs from the same
// DejaVu files: SDL2_ttf (FreeType) on the desktop, stb_truetype in a browser.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"

namespace dn {

struct FontMetrics {
    float ascent = 0.0f;    // baseline to the top of the tallest glyphs, pixels
    float lineSkip = 0.0f;  // baseline to baseline
};

struct GlyphBitmap {
    std::vector<std::uint8_t> coverage;  // size.x * size.y, rows top-down
    glm::ivec2 size{0};
    glm::ivec2 origin{0};  // the bitmap's top left from the pen on the baseline, pixels, y down
    float advance = 0.0f;
};

class GlyphRasterizer {
  public:
    virtual ~GlyphRasterizer() = default;
    // Reads the regular and the bold face. False with `why` naming the file when either cannot be used.
    virtual bool Open(const std::string& regular, const std::string& bold, std::string& why) = 0;
    // A second regular and bold face for the code points the first pair lacks (the Japanese, Korean or
    // Chinese face of the current language). Empty paths drop it. False with `why` when either cannot be
    // used; the pair in use then stays.
    virtual bool SetFallback(const std::string& regular, const std::string& bold, std::string& why) = 0;
    // A font's size in pixels per em: the size text is cut at.
    virtual FontMetrics Metrics(FontFace face, int cutSize) = 0;
    virtual float Kerning(FontFace face, int cutSize, char32_t previous, char32_t codePoint) = 0;
    // The glyph widened by `outline` pixels all round (0: plain). The bitmap may hold blank margins; a
    // blank glyph has no pixels. False when the font has no such glyph or cannot draw it.
    virtual bool Draw(FontFace face, int cutSize, int outline, char32_t codePoint, GlyphBitmap& out) = 0;
};

// The rasteriser of this build: SDL2_ttf on the desktop, stb_truetype in a browser.
std::unique_ptr<GlyphRasterizer> MakeGlyphRasterizer();

}  // namespace dn
