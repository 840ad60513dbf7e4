/*
 * Turns code points into coverage bitmaps with an advance and an origin, and answers line metrics
 * and kerning, through SDL2_ttf. Open has to succeed first: until started_ is set, no font is
 * opened and the queries give empty results. Fonts are opened on first use and stay in fonts_
 * until the destructor or a change of fallback closes them. Draw picks its font through FontFor,
 * which may switch to the fallback, while metrics and kerning stay with the face's own font.
 */
#include "platform/render/TtfGlyphRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "platform/Log.h"

namespace dn {

namespace {

// Bit 0 holds the face, bits 1 to 15 the size, bits 16 to 30 the outline and bit 31 the fallback
// flag. Face 1, size 40, outline 3 without fallback gives 1 + 80 + 196608 = 196689. The fields
// stay apart only while size and outline lie within 0 to 32767.
std::uint32_t FontKey(FontFace face, int cutSize, int outline, bool fallback) {
    return static_cast<std::uint32_t>(face) | static_cast<std::uint32_t>(cutSize) << 1 |
           static_cast<std::uint32_t>(outline) << 16 | static_cast<std::uint32_t>(fallback) << 31;
}

bool Readable(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file) SDL_RWclose(file);
    return file != nullptr;
}

}  // namespace

std::unique_ptr<GlyphRasterizer> MakeGlyphRasterizer() {
    return std::make_unique<TtfGlyphRasterizer>();
}

TtfGlyphRasterizer::~TtfGlyphRasterizer() {
    // Fonts have to be closed before TTF_Quit shuts down the library they belong to. Null entries
    // are opens that failed.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (started_) TTF_Quit();
}

bool TtfGlyphRasterizer::Open(const std::string& regular, const std::string& bold, std::string& why) {
    paths_[0] = regular;
    paths_[1] = bold;
    for (const std::string& path : paths_) {
        if (!Readable(path)) {
            why = "font " + path + " is missing";
            return false;
        }
    }
    // TTF_Init counts its calls, so started_ keeps a repeated Open from adding one that the
    // destructor's single TTF_Quit would not balance.
    if (!started_ && TTF_Init() != 0) {
        why = std::string("SDL2_ttf did not start (") + TTF_GetError() + ")";
        return false;
    }
    started_ = true;
    return true;
}

bool TtfGlyphRasterizer::SetFallback(const std::string& regular, const std::string& bold, std::string& why) {
    for (const std::string* path : {&regular, &bold}) {
        // An empty path is accepted and means no fallback for that face. Both paths are checked
        // before anything changes, so a refusal leaves the previous fallback in place.
        if (!path->empty() && !Readable(*path)) {
            why = "font " + *path + " is missing";
            return false;
        }
    }
    // The keys hold no path, so fallback fonts cached from the old files would still be found
    // after the change. Bit 31 of the key picks them out.
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (it->first >> 31) {
            if (it->second) TTF_CloseFont(it->second);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
    fallbackPaths_[0] = regular;
    fallbackPaths_[1] = bold;
    return true;
}

_TTF_Font* TtfGlyphRasterizer::Font(FontFace face, int cutSize, int outline, bool fallback) {
    const std::uint32_t key = FontKey(face, cutSize, outline, fallback);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = (fallback ? fallbackPaths_ : paths_)[static_cast<int>(face)];
    TTF_Font* font = TTF_OpenFont(path.c_str(), cutSize);
    if (!font) {
        DN_ERROR("text: could not open %s at %d px: %s", path.c_str(), cutSize, TTF_GetError());
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        TTF_SetFontOutline(font, outline);
    }
    // A failed open is stored as null too, so each key logs its error once and is not tried again.
    fonts_.emplace(key, font);
    return font;
}

_TTF_Font* TtfGlyphRasterizer::FontFor(FontFace face, int cutSize, int outline, char32_t codePoint) {
    TTF_Font* font = started_ ? Font(face, cutSize, outline) : nullptr;
    if (!font || TTF_GlyphIsProvided32(font, codePoint) || fallbackPaths_[static_cast<int>(face)].empty())
        return font;
    TTF_Font* fallback = Font(face, cutSize, outline, true);
    // When the fallback lacks the glyph as well, or cannot be opened, the face's own font is
    // returned.
    return fallback && TTF_GlyphIsProvided32(fallback, codePoint) ? fallback : font;
}

FontMetrics TtfGlyphRasterizer::Metrics(FontFace face, int cutSize) {
    TTF_Font* font = started_ ? Font(face, cutSize, 0) : nullptr;
    if (!font) return {};
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(TTF_FontLineSkip(font))};
}

float TtfGlyphRasterizer::Kerning(FontFace face, int cutSize, char32_t previous, char32_t codePoint) {
    TTF_Font* font = started_ ? Font(face, cutSize, 0) : nullptr;
    // A previous of 0 stands for no preceding glyph.
    if (!font || previous == 0) return 0.0f;
    // Kerning pairs only within one font: none across the fallback's glyphs.
    if (!TTF_GlyphIsProvided32(font, previous) || !TTF_GlyphIsProvided32(font, codePoint)) return 0.0f;
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font, previous, codePoint));
}

bool TtfGlyphRasterizer::Draw(FontFace face, int cutSize, int outline, char32_t codePoint, GlyphBitmap& out) {
    TTF_Font* font = FontFor(face, cutSize, outline, codePoint);
    if (!font) return false;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return false;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
    // RGBA32 fixes the byte order in memory, so alpha is byte 3 of each pixel on any platform.
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (!surface) {
        DN_WARN("text: SDL2_ttf could not draw U+%04X: %s", static_cast<unsigned>(codePoint), TTF_GetError());
        return false;
    }
    // SDL2_ttf puts the bitmap's left edge at the pen, or further left for glyphs that reach behind it, and
    // its top at the ascent; an outline widens both by its width.
    out.advance = static_cast<float>(advance);
    out.size = {surface->w, surface->h};
    // With minX -2, outline 3 and a reported ascent of 40 the origin is (-5, -37); negative y lies
    // above the baseline.
    out.origin = {std::min(minX, 0) - outline, outline - TTF_FontAscent(font)};
    out.coverage.resize(static_cast<std::size_t>(surface->w) * surface->h);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    // Rows of the surface may be padded, so they step by pitch, while coverage is packed by width.
    // The text is white, so alpha alone carries the shape.
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            out.coverage[static_cast<std::size_t>(y) * surface->w + x] =
                pixels[y * surface->pitch + x * 4 + 3];
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace dn
