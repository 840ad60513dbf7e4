/*
 * Reads a button's state colours from a JSON object, one key at a time.
 */
#include "platform/ui/ButtonColors.h"

#include <nlohmann/json.hpp>
#include "platform/ComponentRegistry.h"

namespace dn {

void FieldCodec<ButtonColors>::Read(const Json& j, ButtonColors& out, FieldContext& ctx) {
    if (!j.is_object())
        detail::FieldTypeError(j, "{\"normal\": [r, g, b, a], \"pressed\": ..., \"disabled\": ...}");
    // Only keys present are written, so a missing one leaves its colour in `out` unchanged.
    for (auto it = j.begin(); it != j.end(); ++it) {
        glm::vec4* target = it.key() == "normal"     ? &out.normal
                            : it.key() == "pressed"  ? &out.pressed
                            : it.key() == "disabled" ? &out.disabled
                                                     : nullptr;
        // A misspelt key raises an error here instead of being skipped.
        if (!target)
            throw ContentError("has the colour \"" + it.key() +
                               "\", which is not one of \"normal\", \"pressed\", \"disabled\"");
        FieldCodec<glm::vec4>::Read(it.value(), *target, ctx);
    }
}

}  // namespace dn
