#pragma once
// Limits checked on JSON text before anything is built from it, and short quotes of JSON values for
// messages. A file from outside (a save, a hand-edited content file) may be huge or nested without end; the
// JSON library recurses when it prints a value, so such a file must be refused before it is parsed.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace dn {

struct JsonLimits {
    size_t maxBytes;
    int maxDepth;  // arrays and objects inside one another; the top-level value is depth 1
};

// The save file: a few kilobytes, nested three deep.
inline constexpr JsonLimits kSaveJsonLimits{256 * 1024, 16};
// Content files: the largest (a city) is about 150 KB, nested fourteen deep.
inline constexpr JsonLimits kContentJsonLimits{1024 * 1024, 64};

// True when `text` is within the limits. Only brackets outside strings count, so this is one pass over the
// bytes and needs no parse; malformed text that passes is left to the parser. Otherwise false, with `error`
// saying which limit and where (the byte offset).
bool CheckJsonText(std::string_view text, const JsonLimits& limits, std::string& error);

// Reads a JSON file within the limits: the read itself stops past maxBytes, then CheckJsonText runs. False
// with `error` = "<path>: <what was wrong>" when the file cannot be read or breaks a limit.
bool ReadJsonText(const std::string& path, const JsonLimits& limits, std::string& text, std::string& error);

// At most about `maxBytes` of the value's JSON text, non-ASCII escaped, then "...".
std::string JsonExcerpt(const nlohmann::json& value, size_t maxBytes = 60);

}  // namespace dn
