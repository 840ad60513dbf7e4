#pragma once
// What a component header needs to declare how content writes one of its own field types: the codec
// template and the context a reader gets. The readers themselves, and the registry, are in
// ComponentRegistry.h, which only registration files include.
#include <nlohmann/json_fwd.hpp>

namespace dn {

using Json = nlohmann::json;

class FieldContext;

// FieldCodec<T>::Read(const Json&, T&, FieldContext&) reads a field of type T from content, throwing
// ContentError (see ComponentRegistry.h) when the value does not fit.
template <class T>
struct FieldCodec;

}  // namespace dn
