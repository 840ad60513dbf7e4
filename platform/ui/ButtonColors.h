#pragma once
// Tints a button multiplies into the colour of its Image, by state.
#include <glm/glm.hpp>

#include "platform/FieldCodec.h"

namespace dn {

struct ButtonColors {
    glm::vec4 normal{1.f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

template <>
struct FieldCodec<ButtonColors> {
    // {"normal": [r, g, b, a], "pressed": [...], "disabled": [...]}; any key may be left out.
    static void Read(const Json& j, ButtonColors& out, FieldContext& ctx);
};

}  // namespace dn
