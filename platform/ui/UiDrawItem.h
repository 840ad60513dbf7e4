#pragma once
// One thing for the renderer to draw on the interface layer, as plain data. Fields follow the renderer's
// UiRect / UiText so the mapping is a copy.
#include <glm/glm.hpp>
#include <string>

namespace dn {

struct UiDrawItem {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    glm::vec4 rect{0.f};   // x, y, width, height in reference pixels
    glm::vec4 color{1.f};  // the graphic's colour, with a button's tint already multiplied in
    // Rect items
    std::string sprite;  // empty: a plain rectangle
    float fillAmount = 1.f;
    int fillMethod = 0;  // Image::FillMethod: 0 none (draw whole), 1 horizontal, 2 vertical, 3 radial
    float cornerRadius = 0.f;
    glm::vec4 outlineColor{0.f};  // Image::outlineColor, alpha already scaled with the graphic's
    float outlineWidth = 0.f;
    bool shine = false;  // a ShineEffect sweeps over it
    // The target graphic of a Button that can be pressed, and whether a finger holds it down now.
    bool button = false;
    bool pressed = false;
    // Text items
    std::string text;
    float fontSize = 48.f;
    int alignment = 1;  // Text::Alignment: 0 left, 1 centre, 2 right
    bool bold = false;
    bool bestFit = false;  // Text::bestFit
};

}  // namespace dn
