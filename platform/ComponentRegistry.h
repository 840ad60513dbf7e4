#pragma once
// Maps component type names used in content to classes, and field names to members.
// Adding a component class is one registration:
//   reg.Register<GameManager>("GameManager").Field("speed", &GameManager::speed).Method("Reset",
//   &GameManager::Reset);
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Action.h"
#include "platform/Component.h"
#include "platform/FieldCodec.h"
#include "platform/Ref.h"

namespace dn {

// A content error: the loader adds the file and object path.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a field reader needs while a file is being loaded: where it is (for messages) and a way to
// resolve references once every object of the file exists.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    // Resolves a path of object names within the file being loaded ("." is the file's root object).
    virtual GameObject* ResolvePath(const std::string& path) = 0;
    virtual bool TemplateExists(const std::string& name) = 0;
    // Runs `fixup` after all objects of the file exist; it may throw ContentError.
    virtual void Defer(std::function<void()> fixup) = 0;
    virtual Component* FindComponentByName(GameObject* object, const std::string& typeName) = 0;
};

namespace detail {
// Shared steps of the readers, defined once beside the JSON parser.
[[noreturn]] void FieldTypeError(const Json& value, const char* expected);
// A number a float can hold: 1e39 would become infinity, which no position, size or speed may be.
bool FitsFloat(const Json& j);
// The index of the text `j` among `names`; anything else stops the load with `what` and the names.
std::size_t ReadNamedIndex(const Json& j, const char* const* names, std::size_t count, const char* what);
int ReadEnumValue(const Json& j);  // an integer, for an enumeration content writes by number
// False for null (no reference); otherwise the path, or a stop when `j` is not a text.
bool ReadObjectPath(const Json& j, std::string& path);
std::size_t ReadArraySize(const Json& j);  // the length of an array; a stop for anything else
const Json& ArrayElement(const Json& j, std::size_t i);

// Reads an enumeration that content names by text: names[i] is the value i.
template <class E, std::size_t N>
void ReadNamedEnum(const Json& j, E& out, const std::array<const char*, N>& names, const char* what) {
    out = static_cast<E>(ReadNamedIndex(j, names.data(), N, what));
}
}  // namespace detail

#define DN_SIMPLE_CODEC(Type)                                      \
    template <>                                                    \
    struct FieldCodec<Type> {                                      \
        static void Read(const Json& j, Type& out, FieldContext&); \
    };
DN_SIMPLE_CODEC(bool)
DN_SIMPLE_CODEC(int)
DN_SIMPLE_CODEC(float)
DN_SIMPLE_CODEC(double)
DN_SIMPLE_CODEC(std::string)
DN_SIMPLE_CODEC(TemplateRef)  // a template that exists, or null for none
#undef DN_SIMPLE_CODEC

template <class T>
requires std::is_enum_v<T>
struct FieldCodec<T> {
    static void Read(const Json& j, T& out, FieldContext&) { out = T(detail::ReadEnumValue(j)); }
};

// [x, y], [x, y, z] or [r, g, b, a], numbers a float can hold.
template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static void Read(const Json& j, glm::vec<N, float, glm::defaultp>& out, FieldContext&);
};

template <>
struct FieldCodec<glm::quat> {
    // Euler angles in degrees [x, y, z], or a quaternion [x, y, z, w].
    static void Read(const Json& j, glm::quat& out, FieldContext&);
};

// An object path; for a component reference, the component of that type on the object at the path.
template <class T>
requires std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, FieldContext& ctx) {
        std::string path;
        if (!detail::ReadObjectPath(j, path)) {
            out.Reset();
            return;
        }
        ctx.Defer([&out, path, &ctx] {
            GameObject* o = ctx.ResolvePath(path);
            if (!o) throw ContentError("refers to the object \"" + path + "\", which does not exist");
            if constexpr (std::is_same_v<T, GameObject>) {
                out = ObjectRef(o);
            } else {
                T* c = o->GetComponent<T>();
                if (!c)
                    throw ContentError("refers to \"" + path +
                                       "\", which has no component of the needed type");
                out = Ref<T>(c);
            }
        });
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, FieldContext& ctx) {
        const std::size_t n = detail::ReadArraySize(j);
        out.clear();
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            try {
                FieldCodec<T>::Read(detail::ArrayElement(j, i), out[i], ctx);
            } catch (const ContentError& e) {
                throw ContentError("element " + std::to_string(i) + " " + e.what());
            }
        }
    }
};

template <>
struct FieldCodec<Action> {
    // [{"target": "path", "component": "Type", "method": "Name"}, ...]
    static void Read(const Json& j, Action& out, FieldContext& ctx);
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    uint8_t hooks = 0;
    int order = 0;
    struct Field {
        std::string name;
        std::function<void(Component*, const Json&, FieldContext&)> read;
    };
    struct Method {
        std::string name;
        std::function<void(Component*)> call;
    };
    std::vector<Field> fields;
    std::vector<Method> methods;
    const Field* FindField(const std::string& n) const;
    const Method* FindMethod(const std::string& n) const;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, M C::*member) {
        info_.fields.push_back({std::move(name), [member](Component* c, const Json& j, FieldContext& ctx) {
                                    FieldCodec<M>::Read(j, static_cast<T*>(c)->*member, ctx);
                                }});
        return *this;
    }
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, void (C::*method)()) {
        info_.methods.push_back(
            {std::move(name), [method](Component* c) { (static_cast<T*>(c)->*method)(); }});
        return *this;
    }

  private:
    TypeInfo& info_;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    template <class T>
    TypeBuilder<T> Register(std::string name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->make = [] { return std::make_unique<T>(); };
        info->hooks = HookMaskOf<T>();
        info->order = ExecutionOrderOf<T>();
        TypeInfo& ref = *info;
        byType_[info->type] = info.get();
        byName_[name] = std::move(info);
        return TypeBuilder<T>(ref);
    }
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    // A component made from its registration, with hooks and order filled in.
    std::unique_ptr<Component> Make(const TypeInfo& info) const;

  private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace dn
