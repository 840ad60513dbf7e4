#pragma once
// A filled shape on the canvas, drawn in its object's RectTransform rect.
#include <glm/glm.hpp>
#include <string>

#include "platform/Component.h"

namespace dn {

class Image final : public Component {
  public:
    enum FillMethod : int { kFillNone = 0, kFillHorizontal = 1, kFillVertical = 2, kFillRadial = 3 };

    glm::vec4 color{1.f};  // RGBA, 0..1
    std::string sprite;  // a procedural shape the renderer knows ("rounded", "circle", "coin", ...); empty: a
                         // plain rect
    float fillAmount = 1.f;  // 0..1 of the shape shown; read only when fillMethod is not kFillNone
    int fillMethod = kFillNone;
    bool raycastTarget = true;  // takes touches (and blocks what lies beneath)
    float cornerRadius = 0.f;   // reference pixels
    // A rim round a plain (sprite-less) shape, so it stands out from a background of its own colour.
    glm::vec4 outlineColor{0.f};
    float outlineWidth = 0.f;  // reference pixels; 0: none
};

}  // namespace dn
