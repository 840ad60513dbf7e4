/*
 * Cuts glyphs on demand into one texture and remembers where each one lies. On a miss, GetGlyph
 * has the rasteriser draw the glyph, trims it to its ink, asks Pack for a place and uploads it
 * there. Until Init succeeds the texture name is 0 and lookups come back empty. A full atlas still
 * serves the glyphs it holds, and BeginFrame empties it before the next frame's lookups.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/render/GlApi.h"

namespace dn {
namespace {

constexpr const char* kFontFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr int kPadding = 1;

// Packs the font into the high 32 bits and the code point into the low 32. The face takes bit 0,
// the cut size bits 1 to 15 and the outline the bits from 16 up, so a cut size must stay below
// 32768 or it would run into the outline. Face 1 at size 32 with outline 2 gives 1 + 64 + 131072 =
// 131137.
std::uint64_t GlyphKey(FontFace face, int cutSize, int outline, char32_t codePoint) {
    const auto font = static_cast<std::uint32_t>(face) | static_cast<std::uint32_t>(cutSize) << 1 |
                      static_cast<std::uint32_t>(outline) << 16;
    return static_cast<std::uint64_t>(font) << 32 | codePoint;
}

}  // namespace

GlyphAtlas::GlyphAtlas() : GlyphAtlas(MakeGlyphRasterizer()) {}

GlyphAtlas::GlyphAtlas(std::unique_ptr<GlyphRasterizer> rasterizer) : rasterizer_(std::move(rasterizer)) {}

GlyphAtlas::~GlyphAtlas() {
    Shutdown();
}

std::string GlyphAtlas::FindFontFolder() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("DEEPNIB_FONT_DIR"); env && *env) candidates.emplace_back(env);
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    const std::string dirs = xdg && *xdg ? xdg : "/usr/local/share:/usr/share";
    // The last entry has no colon after it, so its end is the string's length; start then passes
    // that length and ends the loop. Empty entries, as in "a::b", are skipped.
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start) candidates.push_back(dirs.substr(start, end - start) + "/fonts/truetype/dejavu");
        start = end + 1;
    }
    for (const std::string& folder : candidates) {
        // The error code overload reports a path that cannot be examined as no file instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder + "/" + kFontFiles[0], ec) &&
            std::filesystem::is_regular_file(folder + "/" + kFontFiles[1], ec))
            return folder;
    }
    return candidates.empty() ? std::string("/usr/share/fonts/truetype/dejavu") : candidates.back();
}

bool GlyphAtlas::Init(const std::string& fontDir) {
    // Lets Init run again without leaking the earlier texture, and leaves the atlas not ready if
    // the fonts fail to open.
    Shutdown();
    std::string why;
    if (!rasterizer_->Open(fontDir + "/" + kFontFiles[0], fontDir + "/" + kFontFiles[1], why)) {
        DN_ERROR(
            "text: %s, so no text is drawn. Install Debian's fonts-dejavu-core, or set DEEPNIB_FONT_DIR to a "
            "folder holding %s and %s.",
            why.c_str(), kFontFiles[0], kFontFiles[1]);
        return false;
    }

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    scratch_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 scratch_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Gives back the 4 MiB (2048 * 2048 bytes) the blank upload took; later uploads need one
    // glyph's pixels.
    scratch_.clear();
    scratch_.shrink_to_fit();
    return true;
}

void GlyphAtlas::Shutdown() {
    glyphs_.clear();
    // An atlas that never got a texture makes no GL call here, so it can be destroyed without a
    // context.
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    shelf_ = glm::ivec2(0);
    shelfHeight_ = 0;
    full_ = false;
    glyphsCut_ = 0;
}

std::string GlyphAtlas::ScriptFontFor(const std::string& language, const std::string& folder, bool bold) {
    if (folder.empty() || (language != "ja" && language != "ko" && language != "zh-Hans")) return "";
    return folder + "/Deepnib-" + language + (bold ? "-Bold" : "") + ".otf";
}

void GlyphAtlas::BeginFrame() {
    if (IsReady() && Strings::Current() != language_) {
        const bool sameFaces = ScriptFontFor(language_, scriptFonts_, false) ==
                               ScriptFontFor(Strings::Current(), scriptFonts_, false);
        // Set before the faces are tried, so a failure is logged once and not again every frame.
        language_ = Strings::Current();
        if (sameFaces) return;  // French after English: the glyphs cut so far still hold
        std::string why;
        if (!rasterizer_->SetFallback(ScriptFontFor(language_, scriptFonts_, false),
                                      ScriptFontFor(language_, scriptFonts_, true), why))
            DN_ERROR(
                "text: %s, so %s text is left out. Build the game with Debian's fonts-noto-cjk and "
                "python3-fonttools installed.",
                why.c_str(), language_.c_str());
        glyphs_.clear();  // the same code point may now come from another face
        shelf_ = glm::ivec2(0);
        shelfHeight_ = 0;
        full_ = false;
        return;
    }
    // Emptying waits for a new frame because glyphs already handed out still point at their places
    // in the texture.
    if (!full_) return;
    DN_WARN(
        "text: the %dx%d glyph atlas is full; it starts over (too many sizes or scripts on screen at once)",
        kAtlasSize, kAtlasSize);
    glyphs_.clear();
    shelf_ = glm::ivec2(0);
    shelfHeight_ = 0;
    full_ = false;
}

FontMetrics GlyphAtlas::GetMetrics(FontFace face, int cutSize) {
    return IsReady() ? rasterizer_->Metrics(face, cutSize) : FontMetrics{};
}

float GlyphAtlas::GetKerning(FontFace face, int cutSize, char32_t previous, char32_t codePoint) {
    return IsReady() ? rasterizer_->Kerning(face, cutSize, previous, codePoint) : 0.0f;
}

// Fills shelves from left to right, each as tall as its tallest glyph. At x = 2000 a glyph 100
// wide would pass 2048, so it opens a new shelf; under a shelf at y = 0 that is 30 tall, that is y
// = 31 with the padding.
bool GlyphAtlas::Pack(int width, int height, glm::ivec2& at) {
    if (shelf_.x + width > kAtlasSize) {
        shelf_ = {0, shelf_.y + shelfHeight_ + kPadding};
        shelfHeight_ = 0;
    }
    if (width > kAtlasSize || shelf_.y + height > kAtlasSize) {
        full_ = true;
        return false;
    }
    at = shelf_;
    shelf_.x += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

const Glyph* GlyphAtlas::GetGlyph(FontFace face, int cutSize, int outline, char32_t codePoint) {
    if (!IsReady()) return nullptr;
    // Clamped before the key is made, so outlines of 8 and 9 share one entry.
    outline = std::clamp(outline, 0, kMaxOutline);
    const std::uint64_t key = GlyphKey(face, cutSize, outline, codePoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (full_) return nullptr;
    if (!rasterizer_->Draw(face, cutSize, outline, codePoint, bitmap_)) return nullptr;
    Glyph glyph;
    glyph.advance = bitmap_.advance;

    // Keep only the inked box.
    const glm::ivec2 bitmapSize = bitmap_.size;
    // Both corners start outside the bitmap, so the first inked pixel sets them; inkMax still at
    // -1 afterwards means a blank, which takes no room and is stored with its advance alone.
    glm::ivec2 inkMin = bitmapSize, inkMax(-1);
    for (int y = 0; y < bitmapSize.y; ++y) {
        for (int x = 0; x < bitmapSize.x; ++x) {
            if (bitmap_.coverage[static_cast<std::size_t>(y) * bitmapSize.x + x] == 0) continue;
            inkMin = glm::min(inkMin, glm::ivec2(x, y));
            inkMax = glm::max(inkMax, glm::ivec2(x, y));
        }
    }
    if (inkMax.x >= 0) {
        // Both corners are inclusive: ink in columns 3 to 7 is 5 wide.
        const glm::ivec2 size = inkMax - inkMin + 1;
        glm::ivec2 at;
        // Nothing has been stored yet, so the glyph can be cut again once the atlas is emptied.
        if (!Pack(size.x, size.y, at)) return nullptr;
        scratch_.resize(static_cast<std::size_t>(size.x) * size.y);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                scratch_[static_cast<std::size_t>(y) * size.x + x] =
                    bitmap_.coverage[static_cast<std::size_t>(inkMin.y + y) * bitmapSize.x + inkMin.x + x];
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Rows are packed without gaps; under GL's default alignment of 4 a glyph 5 wide would be
        // read at 8 bytes a row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, size.x, size.y, GL_RED, GL_UNSIGNED_BYTE,
                        scratch_.data());
        // Adding the trimmed margin keeps the ink in place: an origin of -2 with 3 blank columns
        // cut gives 1.
        glyph.offset = glm::vec2(bitmap_.origin + inkMin);
        glyph.size = glm::vec2(size);
        glyph.uvMin = glm::vec2(at) / static_cast<float>(kAtlasSize);
        glyph.uvMax = glm::vec2(at + size) / static_cast<float>(kAtlasSize);
    }
    ++glyphsCut_;
    // Map entries do not move when others are added, so the pointer holds until the glyphs are
    // cleared.
    return &glyphs_.emplace(key, glyph).first->second;
}

}  // namespace dn
