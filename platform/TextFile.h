#pragma once
// Reading a whole file that came from outside (a save, a content file, a script) without trusting its size
// or its kind: the read stops one byte past the limit, so a huge or endless file costs no more than the
// limit, and only a regular file is read, so a FIFO, a device or a folder in its place never blocks.
#include <cstddef>
#include <string>

namespace dn {

enum class ReadStatus { Ok, CannotOpen, CannotRead, TooLarge, NotAFile };

// Fills `text` with the file's bytes. Not Ok: CannotOpen or CannotRead with the system's reason in `reason`,
// NotAFile with what is there instead ("a FIFO", "a folder", ...), or TooLarge when the file holds more than
// maxBytes (then `text` holds only a prefix). A symlink is followed. After CannotOpen, errno is the
// system's code.
ReadStatus ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text,
                        std::string& reason);

// The same for an open descriptor the process inherited, such as standard input, which may be a pipe.
ReadStatus ReadTextFd(int fd, std::size_t maxBytes, std::string& text, std::string& reason);

// What kind of thing a stat mode says is there, for messages: "a FIFO", "a folder", "a device", ...
const char* FileKindName(unsigned mode);

}  // namespace dn
