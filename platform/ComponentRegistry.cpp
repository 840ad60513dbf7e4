/*
 * Turns JSON values from content into typed component fields, and looks up component types by name
 * or by C++ type. A reader checks the JSON kind first and throws ContentError without a location,
 * which the loader adds. Values that stand alone are written at once, while an Action's targets
 * are deferred through the FieldContext until the file's objects exist. The registry owns one
 * TypeInfo per registered name, and Make builds a component from it.
 */
#include "platform/ComponentRegistry.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/JsonText.h"

namespace dn {

// The readers of the built-in field types live here, once, so a registration file needs no JSON parser.

namespace detail {
void FieldTypeError(const Json& value, const char* expected) {
    throw ContentError(std::string("expected ") + expected + ", got " + JsonExcerpt(value));
}

bool FitsFloat(const Json& j) {
    // The kind is tested first because get<double> throws on a value that is not a number. The
    // comparison is made in double, where 1e39 is still finite and so is seen to be too large.
    return j.is_number() && std::fabs(j.get<double>()) <= double(std::numeric_limits<float>::max());
}

std::size_t ReadNamedIndex(const Json& j, const char* const* names, std::size_t count, const char* what) {
    if (j.is_string())
        for (std::size_t i = 0; i < count; ++i)
            if (j == names[i]) return i;
    // Reached for a value that is not a text as well as for an unknown text. With `what` "side"
    // and the names left and right, the message reads: expected side: "left", "right", got and
    // then the value.
    std::string expected = std::string(what) + ": ";
    for (std::size_t i = 0; i < count; ++i) expected += std::string(i ? ", \"" : "\"") + names[i] + "\"";
    FieldTypeError(j, expected.c_str());
}

int ReadEnumValue(const Json& j) {
    // A number written with a fraction, such as 2.0, is refused too, since the parser stores it as
    // floating point.
    if (!j.is_number_integer()) FieldTypeError(j, "an integer (enumeration value)");
    return j.get<int>();
}

bool ReadObjectPath(const Json& j, std::string& path) {
    // Null is an allowed value meaning no reference, and leaves `path` as it was.
    if (j.is_null()) return false;
    if (!j.is_string()) FieldTypeError(j, "an object path");
    path = j.get<std::string>();
    return true;
}

std::size_t ReadArraySize(const Json& j) {
    if (!j.is_array()) FieldTypeError(j, "an array");
    return j.size();
}

const Json& ArrayElement(const Json& j, std::size_t i) {
    // Indexing a const array past its end is undefined, so `i` must be below what ReadArraySize
    // returned.
    return j[i];
}
}  // namespace detail

// `Check` is an expression on the parameter `j`. It runs before get<Type>, which would convert
// some kinds silently, such as 2.7 to the int 2.
#define DN_SIMPLE_CODEC(Type, Check, Name)                                 \
    void FieldCodec<Type>::Read(const Json& j, Type& out, FieldContext&) { \
        if (!(Check)) detail::FieldTypeError(j, Name);                     \
        out = j.get<Type>();                                               \
    }
DN_SIMPLE_CODEC(bool, j.is_boolean(), "true or false")
DN_SIMPLE_CODEC(int, j.is_number_integer(), "an integer")
DN_SIMPLE_CODEC(float, detail::FitsFloat(j), "a number within the range of a float (about 3.4e38)")
DN_SIMPLE_CODEC(double, j.is_number(), "a number")
DN_SIMPLE_CODEC(std::string, j.is_string(), "a text")
#undef DN_SIMPLE_CODEC

template <int N>
void FieldCodec<glm::vec<N, float, glm::defaultp>>::Read(const Json& j,
                                                         glm::vec<N, float, glm::defaultp>& out,
                                                         FieldContext&) {
    if (!j.is_array() || j.size() != N)
        detail::FieldTypeError(j, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[r, g, b, a]");
    // Components are stored as they pass, so a fault in the third leaves the first two already
    // written; the exception then stops the load.
    for (int i = 0; i < N; ++i) {
        if (!detail::FitsFloat(j[i]))
            detail::FieldTypeError(j, "an array of numbers within the range of a float");
        out[i] = j[i].get<float>();
    }
}
// The body of Read is in this file, so the sizes content may use have to be instantiated here;
// another size would not link.
template struct FieldCodec<glm::vec<2, float, glm::defaultp>>;
template struct FieldCodec<glm::vec<3, float, glm::defaultp>>;
template struct FieldCodec<glm::vec<4, float, glm::defaultp>>;

void FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& out, FieldContext& ctx) {
    if (j.is_null()) {
        out.name.clear();
        return;
    }
    if (!j.is_string()) detail::FieldTypeError(j, "a template name");
    out.name = j.get<std::string>();
    // Checked at once rather than deferred, because a template is a file of its own and does not
    // depend on which objects have been built.
    if (!ctx.TemplateExists(out.name))
        throw ContentError("names the template \"" + out.name + "\", which does not exist");
}

void FieldCodec<glm::quat>::Read(const Json& j, glm::quat& out, FieldContext&) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        detail::FieldTypeError(j, "[x, y, z] degrees or [x, y, z, w]");
    for (const auto& v : j)
        if (!detail::FitsFloat(v))
            detail::FieldTypeError(j, "an array of numbers within the range of a float");
    // Three numbers are Euler angles, four a quaternion. The content order is x, y, z, w but the
    // constructor takes w first, hence j[3] in front. [0, 90, 0] gives about w 0.707 and y 0.707,
    // and [0, 0, 0, 2] is normalized to no rotation.
    if (j.size() == 3)
        out = glm::quat(glm::radians(glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>())));
    else
        out = glm::normalize(
            glm::quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
}

void FieldCodec<Action>::Read(const Json& j, Action& out, FieldContext& ctx) {
    if (!j.is_array()) detail::FieldTypeError(j, "an array of {target, component, method}");
    for (const auto& call : j) {
        if (!call.is_object() || !call.contains("target") || !call.contains("component") ||
            !call.contains("method") || !call["target"].is_string() || !call["component"].is_string() ||
            !call["method"].is_string())
            detail::FieldTypeError(call, "{\"target\": path, \"component\": type, \"method\": name}");
        std::string target = call["target"], type = call["component"], method = call["method"];
        // The type and method are checked now, since the registry does not depend on the file's
        // objects; the target has to wait for the deferred step.
        const TypeInfo* info = ComponentRegistry::Instance().Find(type);
        if (!info) throw ContentError("binds to the unknown component type \"" + type + "\"");
        const TypeInfo::Method* m = info->FindMethod(method);
        if (!m)
            throw ContentError("binds to \"" + type + "." + method + "\", which is not a bindable method");
        auto fn = m->call;
        // The closure keeps references to `out` and `ctx`, so the field must not move and the
        // context must live until the deferred steps have run. The texts and the function are
        // copied, as the locals are gone by then.
        ctx.Defer([&out, &ctx, target, type, method, fn] {
            GameObject* o = ctx.ResolvePath(target);
            if (!o) throw ContentError("binds to the object \"" + target + "\", which does not exist");
            Component* c = ctx.FindComponentByName(o, type);
            if (!c) throw ContentError("binds to \"" + target + "\", which has no " + type + " component");
            out.AddBound(c, fn, type + "." + method);
        });
    }
}

const TypeInfo::Field* TypeInfo::FindField(const std::string& n) const {
    // Names match exactly, and if two fields share a name the first registered one is found.
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const TypeInfo::Method* TypeInfo::FindMethod(const std::string& n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on the first call, so a registration that runs during static initialisation finds it
    // ready.
    static ComponentRegistry registry;
    return registry;
}

const TypeInfo* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    // The TypeInfo is held by a unique_ptr, so this pointer stays good when later registrations
    // make the map grow.
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Make(const TypeInfo& info) const {
    std::unique_ptr<Component> c = info.make();
    // GameObject::AddComponent<T> sets the same two values from T; here T is unknown and they come
    // from the registration. A `hooks_` left at 0 would say that the class overrides no per-frame
    // hook.
    c->hooks_ = info.hooks;
    c->executionOrder_ = info.order;
    return c;
}

}  // namespace dn
