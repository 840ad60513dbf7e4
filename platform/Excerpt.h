#pragma once
// Short, printable quotes of outside text for messages: a log line must stay one line and must never carry
// raw bytes from a file, a script or the command line.
#include <string>
#include <string_view>

namespace dn {

// At most `maxBytes` of `text` (then "..."), with valid UTF-8 kept, control characters and other bytes
// written as \n, \t or \xNN. The result is valid UTF-8 with no control characters.
std::string Excerpt(std::string_view text, size_t maxBytes = 60);

}  // namespace dn
