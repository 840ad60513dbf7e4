#pragma once
// Reading a whole file that came from outside (a save, a content file, a script) without trusting its size:
// the read stops one byte past the limit, so a huge or endless file costs no more than the limit.
#include <cstddef>
#include <string>

namespace dn {

enum class ReadStatus { Ok, CannotOpen, CannotRead, TooLarge };

// Fills `text` with the file's bytes. Not Ok: CannotOpen or CannotRead with the system's reason in `reason`,
// or TooLarge when the file holds more than maxBytes (then `text` holds only a prefix).
ReadStatus ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text,
                        std::string& reason);

}  // namespace dn
