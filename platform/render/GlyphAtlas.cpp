#include "platform/render/GlyphAtlas.h"

#include <vector>

#include <cstdlib>

#include <filesystem>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Log.h"

namespace dn {
namespace {

constexpr std::array<int, 16> kCutSizes = {12, 16, 20, 24, 28,  32,  40,  48,
                                           56, 64, 80, 96, 112, 128, 160, 192};
constexpr const char* kFontFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr int kPadding = 1;

std::uint32_t FontKey(FontFace face, int cutSize, int outline) {
    return static_cast<std::uint32_t>(face) | static_cast<std::uint32_t>(cutSize) << 1 |
           static_cast<std::uint32_t>(outline) << 16;
}

std::uint64_t GlyphKey(FontFace face, int cutSize, int outline, char32_t codePoint) {
    return static_cast<std::uint64_t>(FontKey(face, cutSize, outline)) << 32 | codePoint;
}

}  // namespace

GlyphAtlas::~GlyphAtlas() {
    Shutdown();
}

std::string GlyphAtlas::FindFontFolder() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("DEEPNIB_FONT_DIR"); env && *env) candidates.emplace_back(env);
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    const std::string dirs = xdg && *xdg ? xdg : "/usr/local/share:/usr/share";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start) candidates.push_back(dirs.substr(start, end - start) + "/fonts/truetype/dejavu");
        start = end + 1;
    }
    for (const std::string& folder : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder + "/" + kFontFiles[0], ec) &&
            std::filesystem::is_regular_file(folder + "/" + kFontFiles[1], ec))
            return folder;
    }
    return candidates.empty() ? std::string("/usr/share/fonts/truetype/dejavu") : candidates.back();
}

bool GlyphAtlas::Init(const std::string& fontDir) {
    Shutdown();
    for (int face = 0; face < 2; ++face) {
        paths_[face] = fontDir + "/" + kFontFiles[face];
        SDL_RWops* file = SDL_RWFromFile(paths_[face].c_str(), "rb");
        if (!file) {
            DN_ERROR(
                "text: font %s is missing, so no text is drawn. Install Debian's fonts-dejavu-core, or set "
                "DEEPNIB_FONT_DIR to a folder holding %s and %s.",
                paths_[face].c_str(), kFontFiles[0], kFontFiles[1]);
            return false;
        }
        SDL_RWclose(file);
    }
    if (TTF_Init() != 0) {
        DN_ERROR("text: SDL2_ttf did not start (%s), so no text is drawn.", TTF_GetError());
        return false;
    }
    ttfStarted_ = true;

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
    scratch_.clear();
    scratch_.shrink_to_fit();
    return true;
}

void GlyphAtlas::Shutdown() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    glyphs_.clear();
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    if (ttfStarted_) TTF_Quit();
    ttfStarted_ = false;
    shelf_ = glm::ivec2(0);
    shelfHeight_ = 0;
    full_ = false;
    glyphsCut_ = 0;
}

void GlyphAtlas::BeginFrame() {
    if (!full_) return;
    DN_WARN(
        "text: the %dx%d glyph atlas is full; it starts over (too many sizes or scripts on screen at once)",
        kAtlasSize, kAtlasSize);
    glyphs_.clear();
    shelf_ = glm::ivec2(0);
    shelfHeight_ = 0;
    full_ = false;
}

int GlyphAtlas::PickCutSize(float pixelSize) const {
    for (int size : kCutSizes) {
        if (static_cast<float>(size) >= pixelSize) return size;
    }
    return kCutSizes.back();
}

_TTF_Font* GlyphAtlas::Font(FontFace face, int cutSize, int outline) {
    const std::uint32_t key = FontKey(face, cutSize, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(paths_[static_cast<int>(face)].c_str(), cutSize);
    if (!font) {
        DN_ERROR("text: could not open %s at %d px: %s", paths_[static_cast<int>(face)].c_str(), cutSize,
                 TTF_GetError());
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        TTF_SetFontOutline(font, outline);
    }
    fonts_.emplace(key, font);
    return font;
}

FontMetrics GlyphAtlas::GetMetrics(FontFace face, int cutSize) {
    TTF_Font* font = IsReady() ? Font(face, cutSize, 0) : nullptr;
    if (!font) return {};
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(TTF_FontLineSkip(font))};
}

float GlyphAtlas::GetKerning(FontFace face, int cutSize, char32_t previous, char32_t codePoint) {
    TTF_Font* font = IsReady() ? Font(face, cutSize, 0) : nullptr;
    if (!font || previous == 0) return 0.0f;
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font, previous, codePoint));
}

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
    outline = std::clamp(outline, 0, kMaxOutline);
    const std::uint64_t key = GlyphKey(face, cutSize, outline, codePoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (full_) return nullptr;
    TTF_Font* font = Font(face, cutSize, outline);
    if (!font) return nullptr;

    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return nullptr;
    Glyph glyph;
    glyph.advance = static_cast<float>(advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (!surface) {
        DN_WARN("text: SDL2_ttf could not draw U+%04X: %s", static_cast<unsigned>(codePoint), TTF_GetError());
        return nullptr;
    }

    // Keep only the inked box. SDL2_ttf puts the bitmap's left edge at the pen, or further left for glyphs
    // that reach behind it, and its top at the ascent; an outline widens both by its width.
    glm::ivec2 inkMin(surface->w, surface->h), inkMax(-1);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (pixels[y * surface->pitch + x * 4 + 3] == 0) continue;
            inkMin = glm::min(inkMin, glm::ivec2(x, y));
            inkMax = glm::max(inkMax, glm::ivec2(x, y));
        }
    }
    if (inkMax.x >= 0) {
        const glm::ivec2 size = inkMax - inkMin + 1;
        glm::ivec2 at;
        if (!Pack(size.x, size.y, at)) {
            SDL_FreeSurface(surface);
            return nullptr;
        }
        scratch_.resize(static_cast<std::size_t>(size.x) * size.y);
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                scratch_[y * size.x + x] = pixels[(inkMin.y + y) * surface->pitch + (inkMin.x + x) * 4 + 3];
            }
        }
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, size.x, size.y, GL_RED, GL_UNSIGNED_BYTE,
                        scratch_.data());
        const glm::vec2 bitmapOrigin(static_cast<float>(std::min(minX, 0) - outline),
                                     static_cast<float>(outline - TTF_FontAscent(font)));
        glyph.offset = bitmapOrigin + glm::vec2(inkMin);
        glyph.size = glm::vec2(size);
        glyph.uvMin = glm::vec2(at) / static_cast<float>(kAtlasSize);
        glyph.uvMax = glm::vec2(at + size) / static_cast<float>(kAtlasSize);
    }
    SDL_FreeSurface(surface);
    ++glyphsCut_;
    return &glyphs_.emplace(key, glyph).first->second;
}

}  // namespace dn
