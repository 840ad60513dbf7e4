#pragma once
// How content names the tween library's settings: an easing curve by its name ("InOutSine"), a loop kind
// ("Restart", "Yoyo", "Incremental") and a rotate mode ("Fast", "FastBeyond360", "WorldAxisAdd",
// "LocalAxisAdd"). Anything else stops the load with the list of names.
#include "platform/FieldCodec.h"
#include "platform/tween/Tween.h"

namespace dn {

template <>
struct FieldCodec<Ease> {
    static void Read(const Json& j, Ease& out, FieldContext&);
};
template <>
struct FieldCodec<LoopKind> {
    static void Read(const Json& j, LoopKind& out, FieldContext&);
};
template <>
struct FieldCodec<RotateMode> {
    static void Read(const Json& j, RotateMode& out, FieldContext&);
};

}  // namespace dn
