#include "platform/tween/TweenFields.h"

#include <array>
#include <string>

namespace dn {
namespace {

template <class E, std::size_t N>
void ReadNamed(const Json& j, E& out, const std::array<const char*, N>& names, const char* what) {
    if (j.is_string()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (j == names[i]) {
                out = static_cast<E>(i);
                return;
            }
        }
    }
    std::string expected = std::string(what) + ": ";
    for (std::size_t i = 0; i < N; ++i) expected += std::string(i ? ", \"" : "\"") + names[i] + "\"";
    detail::FieldTypeError(j, expected.c_str());
}

}  // namespace

void FieldCodec<Ease>::Read(const Json& j, Ease& out, FieldContext&) {
    if (j.is_string() && EaseFromName(j.get<std::string>(), out)) return;
    detail::FieldTypeError(j, "an easing curve by name, e.g. \"Linear\", \"InOutSine\" or \"OutBack\"");
}

void FieldCodec<LoopKind>::Read(const Json& j, LoopKind& out, FieldContext&) {
    ReadNamed(j, out, std::array{"Restart", "Yoyo", "Incremental"}, "a loop kind");
}

void FieldCodec<RotateMode>::Read(const Json& j, RotateMode& out, FieldContext&) {
    ReadNamed(j, out, std::array{"Fast", "FastBeyond360", "WorldAxisAdd", "LocalAxisAdd"}, "a rotate mode");
}

}  // namespace dn
