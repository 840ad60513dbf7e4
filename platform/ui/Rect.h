#pragma once
// An axis-aligned rectangle in reference pixels of the 1080 x 1920 portrait canvas: origin top left, y down.
#include <glm/glm.hpp>

namespace dn {

struct Rect {
    glm::vec2 position{0.f};  // top-left corner
    glm::vec2 size{0.f};      // never negative

    glm::vec2 Min() const { return position; }
    glm::vec2 Max() const { return position + size; }
    glm::vec2 Center() const { return position + size * 0.5f; }
    // True when the rectangle covers no area (a zero size on either axis); such a rect never contains a
    // point.
    bool Empty() const { return size.x <= 0.f || size.y <= 0.f; }
    // Edges at the top left count as inside, edges at the bottom right do not, so tiled rects never share a
    // point.
    bool Contains(glm::vec2 p) const {
        return !Empty() && p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // x, y, width, height, as the renderer takes it.
    glm::vec4 AsVec4() const { return {position.x, position.y, size.x, size.y}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace dn
