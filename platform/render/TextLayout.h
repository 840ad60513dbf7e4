#pragma once
// Lays text out into glyph quads: lines split at '\n', kerned, aligned, outline quads before fill quads.

#include <string_view>
#include <vector>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ScreenCanvas.h"
#include "platform/render/TextMeasure.h"

namespace dn {

class TextLayout {
  public:
    explicit TextLayout(GlyphAtlas& atlas) : atlas_(atlas) {}

    // Interface text in window pixels, centred vertically in its rectangle.
    void AddUiText(QuadBatch& batch, const UiText& text, const ScreenCanvas& canvas);
    // A label centred on its position in the plane spanned by the camera's right and up vectors;
    // pixelHeight is its font size on screen, which picks the cut size.
    void AddWorldText(QuadBatch& batch, const WorldText& text, glm::vec3 right, glm::vec3 up,
                      float pixelHeight);
    // The block AddWorldText fills for the label, in world units: its widest line and its lines' height.
    glm::vec2 MeasureWorldText(const WorldText& text, float pixelHeight);

  private:
    struct Placement {
        glm::vec3 origin;  // where the block's top left lands
        glm::vec3 right;   // one cut pixel to the right
        glm::vec3 down;    // one cut pixel down
        float boxWidth;    // cut pixels the lines align within
    };

    void Measure(std::string_view text, FontFace face, int cutSize);
    void Emit(QuadBatch& batch, std::string_view text, FontFace face, int cutSize, int outline,
              glm::vec4 color, TextAlign align, const Placement& placement);

    GlyphAtlas& atlas_;
    std::vector<TextLine> lines_;
    float lineSkip_ = 0.0f;
    float ascent_ = 0.0f;
};

}  // namespace dn
