/*
 * Reads a whole file, or an already open descriptor, into a string up to a size limit. The path
 * version opens the file, checks that it is a regular one, then leaves the reading to the
 * descriptor version. The status tells the outcome, and `reason` is left untouched on Ok and
 * TooLarge.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dn {

const char* FileKindName(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO";
        case S_IFSOCK:
            return "a socket";
        case S_IFCHR:
        case S_IFBLK:
            return "a device";
        case S_IFLNK:
            return "a symbolic link";
        default:
            return "not a regular file";
    }
}

ReadStatus ReadTextFd(int fd, std::size_t maxBytes, std::string& text, std::string& reason) {
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::strerror(errno);
            return ReadStatus::CannotRead;
        }
        if (n == 0) return ReadStatus::Ok;
        text.append(buffer, std::size_t(n));
        // Checked after the append, so exactly maxBytes is still Ok, and a rejected text can pass
        // the limit by up to one buffer: with maxBytes 10, a 100-byte file leaves 100 bytes.
        if (text.size() > maxBytes) return ReadStatus::TooLarge;
    }
}

ReadStatus ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text,
                        std::string& reason) {
    text.clear();
    // Non-blocking, so opening a FIFO returns at once instead of waiting for a writer; the kind is then
    // checked before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved first, as the calls that build the reason may change errno.
        const int error = errno;
        reason = std::strerror(error);
        errno = error;  // callers tell a missing file from a forbidden one by it
        return ReadStatus::CannotOpen;
    }
    struct stat st;
    // Asks the descriptor, not the path, so the kind checked is that of the file read below.
    if (::fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return ReadStatus::CannotRead;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = std::string("it is ") + FileKindName(st.st_mode) + ", not a regular file";
        ::close(fd);
        return ReadStatus::NotAFile;
    }
    const ReadStatus status = ReadTextFd(fd, maxBytes, text, reason);
    ::close(fd);
    return status;
}

}  // namespace dn
