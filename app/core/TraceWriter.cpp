/*
 * Streams trace events to a file while the game runs. Open checks and empties the file, then
 * installs a sink that holds plain pointers to the world, the stream and this writer's failure
 * flag, so the world and the writer must stay alive and in place until Close. Write errors do not
 * stop the game; the flag remembers them and Close reports them.
 */
#include "app/core/TraceWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/TextFile.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace deepnib {

TraceWriter::~TraceWriter() {
    std::string ignored;
    Close(ignored);
}

bool TraceWriter::Open(const std::string& path, const dn::World& world, std::string& error) {
    // O_TRUNC is left out because nothing may be emptied before the type check below. O_NONBLOCK
    // keeps the open from waiting on a FIFO that has no reader.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        // Saved first, since lstat may overwrite errno.
        const int why = errno;
        struct stat there {};
        const bool odd = ::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode);
        error = "--trace: cannot write " + path + ": " +
                (odd ? std::string("it is ") + dn::FileKindName(there.st_mode) + ", not a regular file"
                     : std::string(std::strerror(why)));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "--trace: cannot write " + path + ": it is " + dn::FileKindName(st.st_mode) +
                ", not a regular file";
        return false;
    }
    if (::ftruncate(fd, 0) != 0 || !(file_ = ::fdopen(fd, "w"))) {
        error = "--trace: cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    path_ = path;
    failed_ = false;
    const dn::World* w = &world;
    std::FILE* f = file_;
    bool* failed = &failed_;
    dn::Trace::SetSink(
        [w, f, failed](std::string_view kind, std::string_view name, const nlohmann::json& values) {
            nlohmann::ordered_json line;
            // Game time rounded to the microsecond keeps the text identical across runs of one seed.
            line["t"] = std::round(w->time().time * 1e6) / 1e6;
            line["frame"] = w->time().frameCount;
            line["kind"] = kind;
            line["name"] = name;
            line["values"] = values;
            std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            text.push_back('\n');
            if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) *failed = true;
        });
    return true;
}

bool TraceWriter::Close(std::string& error) {
    if (!file_) return true;
    // The sink goes before the stream, or a later event would write to a closed file.
    dn::Trace::SetSink({});
    // Lines are buffered, so a full disk may show up only in this last flush.
    const bool closed = std::fclose(file_) == 0;
    const int why = errno;
    file_ = nullptr;
    if (closed && !failed_) return true;
    error = "--trace: " + path_ + " could not be written in full (" +
            (closed ? std::string("a line was cut short; is the disk full?") : std::strerror(why)) + ")";
    return false;
}

}  // namespace deepnib
