#include "platform/render/TextLayout.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>

namespace dn {

char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const Utf8Decoded d = DecodeUtf8(text, at);
    at += d.length;
    return d.valid ? d.code : char32_t(0xFFFD);
}

void TextLayout::Measure(std::string_view text, FontFace face, int cutSize) {
    const FontMetrics metrics = atlas_.GetMetrics(face, cutSize);
    lineSkip_ = metrics.lineSkip;
    ascent_ = metrics.ascent;
    lines_.clear();
    Line line{0, 0, 0.0f};
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t code = NextCodePoint(text, at);
        if (code == U'\n') {
            line.end = start;
            lines_.push_back(line);
            line = {at, at, 0.0f};
            previous = 0;
            continue;
        }
        const Glyph* glyph = atlas_.GetGlyph(face, cutSize, 0, code);
        if (!glyph) continue;
        line.width += atlas_.GetKerning(face, cutSize, previous, code) + glyph->advance;
        previous = code;
    }
    line.end = text.size();
    lines_.push_back(line);
}

void TextLayout::Emit(QuadBatch& batch, std::string_view text, FontFace face, int cutSize, int outline,
                      glm::vec4 color, TextAlign align, const Placement& placement) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        float pen = 0.0f;
        if (align == TextAlign::Center) pen = (placement.boxWidth - line.width) * 0.5f;
        if (align == TextAlign::Right) pen = placement.boxWidth - line.width;
        const float baseline = static_cast<float>(i) * lineSkip_ + ascent_;
        char32_t previous = 0;
        for (std::size_t at = line.begin; at < line.end;) {
            const char32_t code = NextCodePoint(text, at);
            const Glyph* plain = atlas_.GetGlyph(face, cutSize, 0, code);
            if (!plain) continue;
            pen += atlas_.GetKerning(face, cutSize, previous, code);
            previous = code;
            const Glyph* glyph = outline > 0 ? atlas_.GetGlyph(face, cutSize, outline, code) : plain;
            if (glyph && glyph->size.x > 0.0f) {
                const glm::vec2 topLeft = glm::vec2(pen, baseline) + glyph->offset;
                const glm::vec2 bottomRight = topLeft + glyph->size;
                const auto at2d = [&](float x, float y) {
                    return placement.origin + placement.right * x + placement.down * y;
                };
                const glm::vec3 corners[4] = {at2d(topLeft.x, topLeft.y), at2d(bottomRight.x, topLeft.y),
                                              at2d(bottomRight.x, bottomRight.y),
                                              at2d(topLeft.x, bottomRight.y)};
                batch.AddGlyph(corners, glyph->uvMin, glyph->uvMax, color);
            }
            pen += plain->advance;
        }
    }
}

void TextLayout::AddUiText(QuadBatch& batch, const UiText& text, const ScreenCanvas& canvas) {
    if (text.text.empty() || !atlas_.IsReady() || text.size <= 0.0f) return;
    const float pixelSize = text.size * canvas.GetScale();
    const int cutSize = atlas_.PickCutSize(pixelSize);
    const float scale = pixelSize / static_cast<float>(cutSize);  // window pixels per cut pixel
    Measure(text.text, text.face, cutSize);

    const glm::vec2 position = canvas.ToWindow(glm::vec2(text.rect.x, text.rect.y));
    const glm::vec2 size = glm::vec2(text.rect.z, text.rect.w) * canvas.GetScale();
    const float blockHeight = static_cast<float>(lines_.size()) * lineSkip_ * scale;
    // Whole-pixel placement keeps text at its cut size crisp.
    const glm::vec2 origin = glm::round(glm::vec2(position.x, position.y + (size.y - blockHeight) * 0.5f));
    const Placement placement{glm::vec3(origin, 0.0f), glm::vec3(scale, 0.0f, 0.0f),
                              glm::vec3(0.0f, scale, 0.0f), size.x / scale};
    if (text.outlineColor.a > 0.0f && text.outlineWidth > 0.0f) {
        const int outline =
            std::max(1, static_cast<int>(std::lround(text.outlineWidth * canvas.GetScale() / scale)));
        Emit(batch, text.text, text.face, cutSize, outline, text.outlineColor, text.align, placement);
    }
    Emit(batch, text.text, text.face, cutSize, 0, text.color, text.align, placement);
}

void TextLayout::AddWorldText(QuadBatch& batch, const WorldText& text, glm::vec3 right, glm::vec3 up,
                              float pixelHeight) {
    if (text.text.empty() || !atlas_.IsReady() || text.height <= 0.0f) return;
    const int cutSize = atlas_.PickCutSize(pixelHeight);
    const float scale = text.height / static_cast<float>(cutSize);  // world units per cut pixel
    Measure(text.text, text.face, cutSize);

    float widest = 0.0f;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    const float blockHeight = static_cast<float>(lines_.size()) * lineSkip_;
    const glm::vec3 toRight = right * scale;
    const glm::vec3 down = -up * scale;
    const Placement placement{text.position - toRight * (widest * 0.5f) - down * (blockHeight * 0.5f),
                              toRight, down, widest};
    if (text.outlineColor.a > 0.0f) {
        // A label's outline is a set share of its size, so it reads the same near and far.
        const int outline = std::max(1, static_cast<int>(std::lround(cutSize * 0.06f)));
        Emit(batch, text.text, text.face, cutSize, outline, text.outlineColor, TextAlign::Center, placement);
    }
    Emit(batch, text.text, text.face, cutSize, 0, text.color, TextAlign::Center, placement);
}

}  // namespace dn
