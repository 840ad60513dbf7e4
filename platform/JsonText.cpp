/*
 * Guards JSON text before it is parsed and quotes JSON values for messages. ReadJsonText reads a
 * file under the byte limit, passes the text to CheckJsonText and puts the path in front of any
 * error. Nothing here parses the text, so a true result does not mean valid JSON.
 */
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include "platform/Excerpt.h"
#include "platform/TextFile.h"

namespace dn {

bool CheckJsonText(std::string_view text, const JsonLimits& limits, std::string& error) {
    if (text.size() > limits.maxBytes) {
        error = "is " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(limits.maxBytes) + " a file of this kind may have";
        return false;
    }
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and brackets
            // after it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 16, the sixteenth open bracket passes and a seventeenth inside it is
            // refused.
            if (++depth > limits.maxDepth) {
                error = "nests arrays and objects more than " + std::to_string(limits.maxDepth) +
                        " deep (at byte " + std::to_string(i) + ")";
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool ReadJsonText(const std::string& path, const JsonLimits& limits, std::string& text, std::string& error) {
    std::string reason;
    switch (ReadTextFile(path, limits.maxBytes, text, reason)) {
        case ReadStatus::Ok:
            break;
        case ReadStatus::CannotOpen:
            error = path + ": cannot be opened (" + reason + ")";
            return false;
        case ReadStatus::CannotRead:
        case ReadStatus::NotAFile:
            error = path + ": cannot be read (" + reason + ")";
            return false;
        case ReadStatus::TooLarge:
            error = path + ": is larger than the " + std::to_string(limits.maxBytes) +
                    " bytes a file of this kind may have";
            return false;
    }
    std::string fault;
    // On a broken limit `text` still holds what was read, so callers must go by the return value.
    if (CheckJsonText(text, limits, fault)) return true;
    error = path + ": " + fault;
    return false;
}

// The whole value is printed before Excerpt shortens it, so the cost follows the value's size, not
// maxBytes.
std::string JsonExcerpt(const nlohmann::json& value, size_t maxBytes) {
    // Ask for ASCII with replacement, so a text holding broken UTF-8 cannot make the library throw.
    return Excerpt(value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace), maxBytes);
}

}  // namespace dn
