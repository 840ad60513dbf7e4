#pragma once
// A value carried by a broadcast: a float, an int, a text or a scene object. It records which one it holds,
// and reading it as another kind throws EventValueError instead of reinterpreting memory. A text is a view of
// the broadcaster's string, valid during the broadcast only: a handler that keeps it copies it.
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepnib {

struct EventValueError : std::logic_error {
    using std::logic_error::logic_error;
};

class EventValue {
  public:
    enum class Kind : uint8_t { Float, Int, Text, Object };

    EventValue(float value) : kind_(Kind::Float), float_(value) {}           // NOLINT: implicit by design
    EventValue(int value) : kind_(Kind::Int), int_(value) {}                 // NOLINT
    EventValue(std::string_view text) : kind_(Kind::Text), text_(text) {}    // NOLINT
    EventValue(const char* text) : kind_(Kind::Text), text_(text) {}         // NOLINT
    EventValue(const std::string& text) : kind_(Kind::Text), text_(text) {}  // NOLINT
    EventValue(dn::GameObject* object)
        : kind_(Kind::Object), object_(object ? object->handle() : dn::Handle{}) {}      // NOLINT
    EventValue(dn::ObjectRef object) : kind_(Kind::Object), object_(object.handle()) {}  // NOLINT
    // A double or a bool would silently pick another kind; say which one is meant.
    EventValue(double) = delete;
    EventValue(bool) = delete;

    Kind kind() const { return kind_; }
    float AsFloat() const;             // throws EventValueError unless it holds a float
    int AsInt() const;                 // throws EventValueError unless it holds an int
    std::string_view AsText() const;   // throws EventValueError unless it holds a text
    dn::GameObject* AsObject() const;  // throws unless it holds an object; nullptr once that is destroyed

    static const char* KindName(Kind kind);  // "a float", "an int", "a text", "a scene object"
    nlohmann::json ToJson() const;  // for traces: the number, the text, or the object's name (or null)

  private:
    [[noreturn]] void Mismatch(Kind wanted) const;

    Kind kind_;
    union {
        float float_;
        int int_;
        std::string_view text_;
        dn::Handle object_;
    };
};

}  // namespace deepnib
