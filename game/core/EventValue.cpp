/*
 * Reads an event value back by kind: each accessor compares the stored kind with the one asked
 * for, and a difference goes to Mismatch, which throws with the held value rendered through
 * ToJson.
 */
#include "game/core/EventValue.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/FloatText.h"

namespace deepnib {

float EventValue::AsFloat() const {
    if (kind_ != Kind::Float) Mismatch(Kind::Float);
    return float_;
}

int EventValue::AsInt() const {
    if (kind_ != Kind::Int) Mismatch(Kind::Int);
    return int_;
}

std::string_view EventValue::AsText() const {
    if (kind_ != Kind::Text) Mismatch(Kind::Text);
    return text_;
}

dn::GameObject* EventValue::AsObject() const {
    if (kind_ != Kind::Object) Mismatch(Kind::Object);
    // The handle is resolved anew on each read, so a handler must check every result for null.
    return dn::ObjectRef(object_).Get();
}

const char* EventValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Float:
            return "a float";
        case Kind::Int:
            return "an int";
        case Kind::Text:
            return "a text";
        case Kind::Object:
            return "a scene object";
    }
    return "?";
}

nlohmann::json EventValue::ToJson() const {
    switch (kind_) {
        case Kind::Float: {
            // The double nearest the float's shortest text, so a trace shows 0.1 rather than 0.100000001.
            char buffer[32];
            const char* end = dn::WriteShortestFloat(buffer, buffer + sizeof buffer, float_);
            double shown = 0.0;
            // The text has no terminator to rely on, so its length comes from the returned end.
            dn::ParseDouble(std::string_view(buffer, size_t(end - buffer)), shown);
            return shown;
        }
        case Kind::Int:
            return int_;
        case Kind::Text:
            // Copied, because the JSON may outlive the broadcaster's string.
            return std::string(text_);
        case Kind::Object:
            if (dn::GameObject* o = dn::ObjectRef(object_).Get()) return o->name();
            return nullptr;
    }
    return nullptr;
}

// AsInt on a float 0.1 reports "read as an int, but it holds a float (0.1)".
void EventValue::Mismatch(Kind wanted) const {
    // With the default handler, dump would throw its own error on invalid UTF-8, hiding this one.
    std::string held = ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    throw EventValueError(std::string("an event value was read as ") + KindName(wanted) + ", but it holds " +
                          KindName(kind_) + " (" + held + ")");
}

}  // namespace deepnib
