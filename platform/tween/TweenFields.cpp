/*
 * Turns JSON values into tween settings: an ease goes through the tween library's own name lookup,
 * while loop kinds and rotate modes are matched against the lists given here.
 */
#include "platform/tween/TweenFields.h"
#include "platform/ComponentRegistry.h"

#include <array>

#include <nlohmann/json.hpp>

namespace dn {

void FieldCodec<Ease>::Read(const Json& j, Ease& out, FieldContext&) {
    // The string test comes first because get<std::string> throws the JSON library's own error on
    // other types.
    if (j.is_string() && EaseFromName(j.get<std::string>(), out)) return;
    detail::FieldTypeError(j, "an easing curve by name, e.g. \"Linear\", \"InOutSine\" or \"OutBack\"");
}

void FieldCodec<LoopKind>::Read(const Json& j, LoopKind& out, FieldContext&) {
    detail::ReadNamedEnum(j, out, std::array{"Restart", "Yoyo", "Incremental"}, "a loop kind");
}

void FieldCodec<RotateMode>::Read(const Json& j, RotateMode& out, FieldContext&) {
    detail::ReadNamedEnum(j, out, std::array{"Fast", "FastBeyond360", "WorldAxisAdd", "LocalAxisAdd"},
                          "a rotate mode");
}

}  // namespace dn
