#pragma once
// Glyphs from SDL2_ttf (FreeType with light hinting, outlines by its stroker), one opened font per face,
// size and outline.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/GlyphRasterizer.h"

struct _TTF_Font;

namespace dn {

class TtfGlyphRasterizer : public GlyphRasterizer {
  public:
    TtfGlyphRasterizer() = default;
    ~TtfGlyphRasterizer() override;
    TtfGlyphRasterizer(const TtfGlyphRasterizer&) = delete;
    TtfGlyphRasterizer& operator=(const TtfGlyphRasterizer&) = delete;

    bool Open(const std::string& regular, const std::string& bold, std::string& why) override;
    bool SetFallback(const std::string& regular, const std::string& bold, std::string& why) override;
    FontMetrics Metrics(FontFace face, int cutSize) override;
    float Kerning(FontFace face, int cutSize, char32_t previous, char32_t codePoint) override;
    bool Draw(FontFace face, int cutSize, int outline, char32_t codePoint, GlyphBitmap& out) override;

  private:
    _TTF_Font* Font(FontFace face, int cutSize, int outline, bool fallback = false);
    // The font that draws `codePoint`: the face's own, else the fallback's; nullptr when neither does.
    _TTF_Font* FontFor(FontFace face, int cutSize, int outline, char32_t codePoint);

    std::string paths_[2];
    std::string fallbackPaths_[2];
    bool started_ = false;
    std::unordered_map<std::uint32_t, _TTF_Font*> fonts_;
};

}  // namespace dn
