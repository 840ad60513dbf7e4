#pragma once
// Glyphs rasterised on first use (by the build's GlyphRasterizer) into one GL texture, so text that does not
// change costs no texture work and changing text (a rolling money counter) costs only its new glyphs. Needs a
// current GL context. Glyphs are cut at a set of pixel sizes and scaled to the asked size.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/GlyphRasterizer.h"
#include "platform/render/RenderFrame.h"

namespace dn {

struct Glyph {
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    glm::vec2 offset{0.0f};  // bitmap's top left from the pen on the baseline, pixels, y down
    glm::vec2 size{0.0f};    // bitmap pixels; zero for blanks
    float advance = 0.0f;
};

class GlyphAtlas {
  public:
    static constexpr int kAtlasSize = 2048;
    static constexpr int kMaxOutline = 8;  // outline pixels at the cut size

    GlyphAtlas();  // with the build's rasteriser
    explicit GlyphAtlas(std::unique_ptr<GlyphRasterizer> rasterizer);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Finds DejaVuSans.ttf and DejaVuSans-Bold.ttf in fontDir. Missing fonts log once and leave text
    // undrawn; the rest of the renderer is unaffected. Returns whether text can be drawn.
    bool Init(const std::string& fontDir);
    // The system's DejaVu folder, looked up at run time: $DEEPNIB_FONT_DIR, then fonts/truetype/dejavu under
    // each of $XDG_DATA_DIRS (/usr/local/share:/usr/share when unset), where Debian's fonts-dejavu-core
    // puts them. The first holding both faces wins; with none, the last place looked at.
    static std::string FindFontFolder();
    void Shutdown();
    bool IsReady() const { return texture_ != 0; }

    // Where the faces for the scripts DejaVu lacks live (Deepnib-<language>.otf and -Bold.otf, see
    // tools/subset_fonts.py); "" has none, and those scripts draw nothing.
    void SetScriptFontFolder(const std::string& folder) { scriptFonts_ = folder; }
    // The faces a language's text falls back to for the glyphs DejaVu lacks; "" for none. Returns "" for a
    // language DejaVu covers.
    static std::string ScriptFontFor(const std::string& language, const std::string& folder, bool bold);

    // Starts a frame: when the atlas filled up last frame it is emptied so this frame can cut again, and
    // when the language changed its script's faces are taken up (and the glyphs cut again).
    void BeginFrame();

    FontMetrics GetMetrics(FontFace face, int cutSize);
    // The glyph of a code point, outlined by outline pixels (0: plain); nullptr when it cannot be drawn.
    const Glyph* GetGlyph(FontFace face, int cutSize, int outline, char32_t codePoint);
    float GetKerning(FontFace face, int cutSize, char32_t previous, char32_t codePoint);

    unsigned GetTexture() const { return texture_; }
    int GetGlyphsCut() const { return glyphsCut_; }  // since Init; grows only when new glyphs appear

  private:
    bool Pack(int width, int height, glm::ivec2& at);

    std::unique_ptr<GlyphRasterizer> rasterizer_;
    unsigned texture_ = 0;
    GlyphBitmap bitmap_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::uint8_t> scratch_;
    glm::ivec2 shelf_{0};  // pen of the packer: x along the current shelf, y its top
    int shelfHeight_ = 0;
    bool full_ = false;
    int glyphsCut_ = 0;
    std::string scriptFonts_;
    std::string language_ = "en";  // the language whose script faces are in use
};

}  // namespace dn
