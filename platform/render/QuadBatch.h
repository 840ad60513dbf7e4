#pragma once
// Quads for the interface and for world labels, in the vertex layout of the quad shader: shapes are
// drawn from signed distances in the fragment shader, glyphs sampled from the glyph atlas.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"

namespace dn {

// Shader modes. Sprites are procedural so the game needs no image files for its icons.
enum class QuadShape : std::uint8_t {
    Glyph,
    Rect,
    Shadow,
    Circle,
    Ring,
    Coin,
    Hand,
    Arrow,
    Star,
    Heart,
    Gear
};

// The shape drawn for a sprite name ("circle", "ring", "coin", "hand", "arrow", "star", "heart", "gear");
// nothing for names it does not know.
std::optional<QuadShape> ShapeForSprite(std::string_view name);

struct QuadVertex {
    glm::vec3 position;  // window pixels (interface) or world units (labels)
    glm::vec2 uv;        // 0..1 across a shape; atlas coordinates for a glyph
    glm::vec2 size;      // the quad's size in window pixels, for distances in pixels
    glm::u8vec4 color;   // sRGB
    glm::vec4 params;    // shape, corner radius (pixels), fill method, fill amount
    glm::vec4 extra;     // shadow blur in pixels, unused
};

class QuadBatch {
  public:
    void Clear();

    // A shape over the window-pixel box at position with size.
    void AddShape(glm::vec2 position, glm::vec2 size, glm::vec4 color, QuadShape shape,
                  float cornerRadius = 0.0f, FillMethod fillMethod = FillMethod::Horizontal,
                  float fillAmount = 1.0f, float blur = 0.0f);
    // A glyph quad with corners given top left, top right, bottom right, bottom left.
    void AddGlyph(const glm::vec3 (&corners)[4], glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color);

    const std::vector<QuadVertex>& GetVertices() const { return vertices_; }
    int GetQuadCount() const { return static_cast<int>(vertices_.size() / 4); }

  private:
    std::vector<QuadVertex> vertices_;
};

}  // namespace dn
