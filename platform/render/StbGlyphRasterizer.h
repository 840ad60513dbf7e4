#pragma once
// Glyphs from stb_truetype: coverage from the outline's own rasteriser, outlines from a signed distance
// field, so an outline is round at corners as a stroked one is. Needs only the font files' bytes.
#include <memory>

#include "platform/render/GlyphRasterizer.h"

namespace dn {

class StbGlyphRasterizer : public GlyphRasterizer {
  public:
    StbGlyphRasterizer();
    ~StbGlyphRasterizer() override;

    bool Open(const std::string& regular, const std::string& bold, std::string& why) override;
    bool SetFallback(const std::string& regular, const std::string& bold, std::string& why) override;
    FontMetrics Metrics(FontFace face, int cutSize) override;
    float Kerning(FontFace face, int cutSize, char32_t previous, char32_t codePoint) override;
    bool Draw(FontFace face, int cutSize, int outline, char32_t codePoint, GlyphBitmap& out) override;

  private:
    struct Face;
    // The face that has `codePoint` and its glyph: the face's own, else the fallback's.
    const Face* FaceFor(FontFace face, char32_t codePoint, int& glyph) const;

    std::unique_ptr<Face> faces_[2];
    std::unique_ptr<Face> fallbacks_[2];
};

}  // namespace dn
