#pragma once
// Float text that reads back exactly, the same on every build: std::to_chars and std::from_chars where the
// standard library has them for floating point, and an equal stand-in where it does not (the web build's
// libc++). Needs the standard library only.
#include <string_view>

namespace dn {

// Writes the shortest decimal text that reads back as the same float ("0.1" for 0.1f, "1e+30" for 1e30f),
// as std::to_chars does, into [first, last) and returns the end of the text. `last - first` must be at
// least 32; NaN and infinities are written as "nan", "inf", "-inf".
char* WriteShortestFloat(char* first, char* last, float value);
// Parses all of `text` as std::from_chars does (no leading spaces or '+'). False when it is not a number,
// or lies beyond the type's range.
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);

namespace detail {
// The stand-ins, built everywhere so the desktop's tests hold them to the library's answers.
char* WriteShortestFloatByDigits(char* first, char* last, float value);
bool ParseFloatByStrtod(std::string_view text, float& out);
bool ParseDoubleByStrtod(std::string_view text, double& out);
}  // namespace detail

}  // namespace dn
