/*
 * Reads a file in 64 KB chunks through POSIX calls, stopping at end of file, an error or the size
 * limit.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dn {

ReadStatus ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text,
                        std::string& reason) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return ReadStatus::CannotOpen;
    }
    ReadStatus status = ReadStatus::Ok;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Taken before ::close, which may overwrite errno.
            reason = std::strerror(errno);
            status = ReadStatus::CannotRead;
            break;
        }
        if (n == 0) break;
        text.append(buffer, std::size_t(n));
        // Tested after the append, so exactly maxBytes still passes and text overshoots by at most
        // one buffer.
        if (text.size() > maxBytes) {
            status = ReadStatus::TooLarge;
            break;
        }
    }
    ::close(fd);
    return status;
}

}  // namespace dn
