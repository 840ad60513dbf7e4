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
    Gear,
    Triangle,
    Hexagon,
    Drop,
    Gem,
    Flag,  // a language's round flag; which one is the quad's variant
    kLastSprite = Flag
};

// The shape drawn for a sprite name ("circle", "ring", "coin", "hand", "arrow", "star", "heart", "gear",
// "triangle", "hexagon", "drop", "gem", and "track-on" and "track-off", both a plain rectangle);
// nothing for names it does not know.
std::optional<QuadShape> ShapeForSprite(std::string_view name);
// The flags, "flag-<language>" for the eleven languages of the string tables, in their list's order: the
// variant of a Flag quad, or -1 for a name that is not one.
int FlagForSprite(std::string_view name);

// The program that draws a shape, from 0 to kQuadProgramCount - 1: glyphs, panels (rectangles and
// shadows), then one per sprite. Consecutive quads of one program are drawn in one call.
inline constexpr int kGlyphProgram = 0;
inline constexpr int kPanelProgram = 1;
inline constexpr int kQuadProgramCount =
    2 + static_cast<int>(QuadShape::kLastSprite) - static_cast<int>(QuadShape::Circle) + 1;

int ProgramForShape(QuadShape shape);

// Quads firstQuad .. firstQuad + quadCount - 1 of a batch, all drawn by one program.
struct QuadRun {
    int program;
    int firstQuad;
    int quadCount;
};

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
                  float fillAmount = 1.0f, float blur = 0.0f, float variant = 0.0f);
    // A glyph quad with corners given top left, top right, bottom right, bottom left.
    void AddGlyph(const glm::vec3 (&corners)[4], glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color);

    const std::vector<QuadVertex>& GetVertices() const { return vertices_; }
    int GetQuadCount() const { return static_cast<int>(vertices_.size() / 4); }
    // The quads in the order added, cut where the program changes.
    const std::vector<QuadRun>& GetRuns() const { return runs_; }

  private:
    void Extend(int program);

    std::vector<QuadVertex> vertices_;
    std::vector<QuadRun> runs_;
};

}  // namespace dn
