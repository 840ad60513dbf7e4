/*
 * Turns shapes and glyphs into groups of four vertices and keeps, beside them, a list of runs that
 * says which neighbouring quads one program can draw. Both ways of adding a quad register it with
 * its run first and push its vertices second, because a new run takes its first quad from the
 * current vertex count. The name lookups stand apart from the batch: a flag's name gives the same
 * shape for every language, so the caller also has to look up its index and pass it as the
 * variant.
 */
#include "platform/render/QuadBatch.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dn {
namespace {

// Clamping comes first so that an out-of-range channel cannot wrap round in the byte: 1.2 gives
// 255, -0.1 gives 0, and 0.2 gives 51.
glm::u8vec4 ToBytes(glm::vec4 color) {
    return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::optional<QuadShape> ShapeForSprite(std::string_view name) {
    // A switch's track is a plain rounded rectangle, whichever way it is set; the two names let a switch
    // swap its sprite to show its state, as the kit's haptics switch does.
    static constexpr std::array<std::pair<std::string_view, QuadShape>, 14> kSprites = {{
        {"track-on", QuadShape::Rect},
        {"track-off", QuadShape::Rect},
        {"circle", QuadShape::Circle},
        {"ring", QuadShape::Ring},
        {"coin", QuadShape::Coin},
        {"hand", QuadShape::Hand},
        {"arrow", QuadShape::Arrow},
        {"star", QuadShape::Star},
        {"heart", QuadShape::Heart},
        {"gear", QuadShape::Gear},
        {"triangle", QuadShape::Triangle},
        {"hexagon", QuadShape::Hexagon},
        {"drop", QuadShape::Drop},
        {"gem", QuadShape::Gem},
    }};
    for (const auto& [sprite, shape] : kSprites) {
        if (sprite == name) return shape;
    }
    if (FlagForSprite(name) >= 0) return QuadShape::Flag;
    return std::nullopt;
}

// The index must match the branches of Flag in kQuadFragment: "flag-fr" is 3, which is drawn there
// as the French stripes. Reorder both together.
int FlagForSprite(std::string_view name) {
    static constexpr std::array<std::string_view, 11> kFlags = {
        "flag-en", "flag-es", "flag-pt-BR", "flag-fr", "flag-de",     "flag-it",
        "flag-ru", "flag-tr", "flag-ja",    "flag-ko", "flag-zh-Hans"};
    for (size_t i = 0; i < kFlags.size(); ++i)
        if (kFlags[i] == name) return int(i);
    return -1;
}

int ProgramForShape(QuadShape shape) {
    switch (shape) {
        case QuadShape::Glyph:
            return kGlyphProgram;
        case QuadShape::Rect:
        case QuadShape::Shadow:
            return kPanelProgram;
        default:
            // Relies on the enum's order: Circle (3) gives program 2 and Flag (15) gives 14, the
            // last below kQuadProgramCount.
            return 2 + static_cast<int>(shape) - static_cast<int>(QuadShape::Circle);
    }
}

void QuadBatch::Clear() {
    vertices_.clear();
    runs_.clear();
}

void QuadBatch::Extend(int program) {
    // Must run before the quad's vertices are pushed, or firstQuad would be one too high. Adding
    // Rect, Shadow, Glyph, Rect gives three runs: quads 0 to 1, quad 2, and quad 3.
    if (runs_.empty() || runs_.back().program != program) runs_.push_back({program, GetQuadCount(), 0});
    ++runs_.back().quadCount;
}

void QuadBatch::AddShape(glm::vec2 position, glm::vec2 size, glm::vec4 color, QuadShape shape,
                         float cornerRadius, FillMethod fillMethod, float fillAmount, float blur,
                         float variant) {
    // A 200 x 60 box asked for radius 50 gets 30, which makes its ends half circles. Neither side
    // may be negative, since std::clamp needs its upper bound at or above its lower one.
    const glm::vec4 params(static_cast<float>(shape),
                           std::clamp(cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f),
                           static_cast<float>(fillMethod), std::clamp(fillAmount, 0.0f, 1.0f));
    // The panel shader draws a shadow's box inset by blur on each side, so the size passed in has
    // to include that margin. The variant is read by the flag program only.
    const glm::vec4 extra(blur, variant, 0.0f, 0.0f);
    Extend(ProgramForShape(shape));
    const glm::u8vec4 bytes = ToBytes(color);
    // The same corner order as AddGlyph's, clockwise from the top left with y down, so one index
    // pattern fits both kinds of quad.
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const glm::vec2& uv : uvs) {
        vertices_.push_back({glm::vec3(position + uv * size, 0.0f), uv, size, bytes, params, extra});
    }
}

void QuadBatch::AddGlyph(const glm::vec3 (&corners)[4], glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color) {
    const glm::vec4 params(static_cast<float>(QuadShape::Glyph), 0.0f, 0.0f, 1.0f);
    Extend(kGlyphProgram);
    const glm::u8vec4 bytes = ToBytes(color);
    const glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    for (int i = 0; i < 4; ++i) {
        // The glyph program reads only position, uv and colour, so the size and extra values can
        // stay zero.
        vertices_.push_back({corners[i], uvs[i], glm::vec2(0.0f), bytes, params, glm::vec4(0.0f)});
    }
}

}  // namespace dn
