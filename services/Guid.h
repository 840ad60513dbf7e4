#pragma once
// Random identifiers (version 4 GUIDs) in their 36-character text form,
// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx". They come from the operating system's entropy, not from the World's
// seeded generator: a headless run that repeats its seed must still report new session and device keys, and
// the kit must not shift the game's random draws.
#include <string>

namespace kit {

std::string NewGuid();
// True for the 36-character form with hyphens at 8, 13, 18 and 23 and lower-case hexadecimal digits
// elsewhere.
bool IsGuid(const std::string& text);

}  // namespace kit
