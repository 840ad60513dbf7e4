/*
 * Turns strings into positioned glyph quads for interface texts and for labels in the world. Each
 * Add method picks a cut size, has Measure fill lines_, lineSkip_ and ascent_, and passes a
 * Placement to Emit. Those fields describe only the text measured last, so Emit needs a Measure
 * just before it with the same text, face and cut size. Layout is done in cut pixels, and the
 * Placement alone turns them into window pixels or world units.
 */
#include "platform/render/TextLayout.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>

namespace dn {

// Widths come from the plain glyphs (outline 0), so an outline does not change how a text is
// fitted or aligned.
void TextLayout::Measure(std::string_view text, FontFace face, int cutSize) {
    const FontMetrics metrics = atlas_.GetMetrics(face, cutSize);
    lineSkip_ = metrics.lineSkip;
    ascent_ = metrics.ascent;
    MeasureLines(
        text,
        [&](char32_t code) -> std::optional<float> {
            const Glyph* glyph = atlas_.GetGlyph(face, cutSize, 0, code);
            return glyph ? std::optional<float>(glyph->advance) : std::nullopt;
        },
        [&](char32_t previous, char32_t code) { return atlas_.GetKerning(face, cutSize, previous, code); },
        lines_);
}

void TextLayout::Emit(QuadBatch& batch, std::string_view text, FontFace face, int cutSize, int outline,
                      glm::vec4 color, TextAlign align, const Placement& placement) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = lines_[i];
        float pen = 0.0f;
        // In a box of 200, a line of 120 starts at 40 when centred and at 80 when right-aligned. A
        // line wider than the box gives a negative start, so a centred one sticks out equally on
        // both sides.
        if (align == TextAlign::Center) pen = (placement.boxWidth - line.width) * 0.5f;
        if (align == TextAlign::Right) pen = placement.boxWidth - line.width;
        // With a line skip of 20 and an ascent of 15, the second line's baseline lies at 35.
        const float baseline = static_cast<float>(i) * lineSkip_ + ascent_;
        char32_t previous = 0;
        for (std::size_t at = line.begin; at < line.end;) {
            const char32_t code = NextCodePoint(text, at);
            // The plain glyph moves the pen in the outline pass too, which keeps outline and fill
            // aligned. A character without one is skipped and leaves previous alone, just as
            // MeasureLines does; otherwise the drawn width would differ from line.width.
            const Glyph* plain = atlas_.GetGlyph(face, cutSize, 0, code);
            if (!plain) continue;
            pen += atlas_.GetKerning(face, cutSize, previous, code);
            previous = code;
            const Glyph* glyph = outline > 0 ? atlas_.GetGlyph(face, cutSize, outline, code) : plain;
            // Glyphs without a bitmap, such as a space, add no quad but still advance the pen
            // below.
            if (glyph && glyph->size.x > 0.0f) {
                const glm::vec2 topLeft = glm::vec2(pen, baseline) + glyph->offset;
                const glm::vec2 bottomRight = topLeft + glyph->size;
                const auto at2d = [&](float x, float y) {
                    return placement.origin + placement.right * x + placement.down * y;
                };
                // Corners run top left, top right, bottom right, bottom left.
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
    const float pixelSize =
        FitSize(text.size * canvas.GetScale(), text.minFit, text.rect.z * canvas.GetScale(), [&](float size) {
            // Width is measured at the cut size and scaled back: 90 cut pixels at cut 20 make 81
            // for a size of 18.
            const int cut = PickCutSize(size);
            Measure(text.text, text.face, cut);
            float widest = 0.0f;
            for (const TextLine& line : lines_) widest = std::max(widest, line.width);
            return widest * size / static_cast<float>(cut);
        });
    const int cutSize = PickCutSize(pixelSize);
    const float scale = pixelSize / static_cast<float>(cutSize);  // window pixels per cut pixel
    // Measured again because the fit may last have tried another size, or none at all when the
    // text may not shrink.
    Measure(text.text, text.face, cutSize);

    const glm::vec2 position = canvas.ToWindow(glm::vec2(text.rect.x, text.rect.y));
    const glm::vec2 size = glm::vec2(text.rect.z, text.rect.w) * canvas.GetScale();
    const float blockHeight = static_cast<float>(lines_.size()) * lineSkip_ * scale;
    // Whole-pixel placement keeps text at its cut size crisp.
    const glm::vec2 origin = glm::round(glm::vec2(position.x, position.y + (size.y - blockHeight) * 0.5f));
    // Emit aligns in cut pixels, so the rectangle's width in window pixels is divided by the
    // scale.
    const Placement placement{glm::vec3(origin, 0.0f), glm::vec3(scale, 0.0f, 0.0f),
                              glm::vec3(0.0f, scale, 0.0f), size.x / scale};
    if (text.outlineColor.a > 0.0f && text.outlineWidth > 0.0f) {
        // The width goes from reference to window to cut pixels: 2 at a canvas scale of 1.5 and a
        // text scale of 0.9 is 3.33, so 3. At least 1 keeps a thin outline from rounding to the
        // plain glyph.
        const int outline =
            std::max(1, static_cast<int>(std::lround(text.outlineWidth * canvas.GetScale() / scale)));
        Emit(batch, text.text, text.face, cutSize, outline, text.outlineColor, text.align, placement);
    }
    Emit(batch, text.text, text.face, cutSize, 0, text.color, text.align, placement);
}

// Uses the same cut size and line widths as AddWorldText, so the result matches the drawn block
// only when both get the same pixelHeight.
glm::vec2 TextLayout::MeasureWorldText(const WorldText& text, float pixelHeight) {
    if (text.text.empty() || !atlas_.IsReady() || text.height <= 0.0f) return glm::vec2(0.0f);
    const int cutSize = PickCutSize(pixelHeight);
    Measure(text.text, text.face, cutSize);
    float widest = 0.0f;
    for (const TextLine& line : lines_) widest = std::max(widest, line.width);
    return glm::vec2(widest, static_cast<float>(lines_.size()) * lineSkip_) *
           (text.height / static_cast<float>(cutSize));
}

void TextLayout::AddWorldText(QuadBatch& batch, const WorldText& text, glm::vec3 right, glm::vec3 up,
                              float pixelHeight) {
    if (text.text.empty() || !atlas_.IsReady() || text.height <= 0.0f) return;
    const int cutSize = PickCutSize(pixelHeight);
    // The label's height is its font size in world units: 0.5 at cut 32 makes each cut pixel
    // 0.015625 units.
    const float scale = text.height / static_cast<float>(cutSize);  // world units per cut pixel
    Measure(text.text, text.face, cutSize);

    float widest = 0.0f;
    for (const TextLine& line : lines_) widest = std::max(widest, line.width);
    const float blockHeight = static_cast<float>(lines_.size()) * lineSkip_;
    const glm::vec3 toRight = right * scale;
    // Layout runs downwards while the camera's up vector points up, hence the sign.
    const glm::vec3 down = -up * scale;
    // Half the block back from the position gives the top left corner. With the widest line as the
    // box, that line starts at 0 and shorter ones are centred under it.
    const Placement placement{text.position - toRight * (widest * 0.5f) - down * (blockHeight * 0.5f),
                              toRight, down, widest};
    // At cut 32 the share is 1.92 and rounds to 2; at cut 12 it is 0.72 and becomes 1.
    if (text.outlineColor.a > 0.0f) {
        // A label's outline is a set share of its size, so it reads the same near and far.
        const int outline = std::max(1, static_cast<int>(std::lround(cutSize * 0.06f)));
        Emit(batch, text.text, text.face, cutSize, outline, text.outlineColor, TextAlign::Center, placement);
    }
    Emit(batch, text.text, text.face, cutSize, 0, text.color, TextAlign::Center, placement);
}

}  // namespace dn
