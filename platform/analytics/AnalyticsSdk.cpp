/*
 * Turns each event into one line of JSON, keeps it in a bounded list in memory and then, if Open
 * set a path, appends it to the file with the time added in front. Without a path LogEvent stops
 * after the memory step. A disk failure never reaches the caller.
 */
#include "platform/analytics/AnalyticsSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/TextFile.h"

namespace dn {

void AnalyticsSdk::Open(const std::string& dataDir) {
    path_ = dataDir.empty() ? std::string() : dataDir + "/" + kFileName;
    recent_.clear();
    writeFailureLogged_ = false;
}

void AnalyticsSdk::LogEvent(const std::string& name, const AnalyticsParams& params, const char* channel) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& entry : params) {
        const auto& key = entry.first;
        // Stores the value under its own JSON type; a repeated key keeps its first place but takes
        // the last value.
        std::visit([&p, &key](const auto& v) { p[key] = v; }, entry.second);
    }
    nlohmann::ordered_json line;
    line["channel"] = channel;
    line["event"] = name;
    line["params"] = std::move(p);
    // Invalid UTF-8 is replaced, since the default handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (recent_.size() == kRecentCap) recent_.erase(recent_.begin());
    recent_.push_back(text);
    if (path_.empty()) return;

    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Appended only to a regular file of its own: not through a symbolic link (which could point anywhere)
    // and not into a FIFO or a device, whose open or write could block the frame.
    std::string why;
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat st {};
    bool ok = false;
    if (fd < 0) {
        // Saved first because lstat may overwrite errno.
        const int error = errno;
        const bool odd = ::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        why = odd ? std::string("it is ") + FileKindName(st.st_mode) + ", not a regular file"
                  : std::strerror(error);
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = std::string("it is ") + FileKindName(st.st_mode) + ", not a regular file";
    } else {
        char stamp[48];
        const int n = std::snprintf(stamp, sizeof stamp, "{\"time\":%.3f,", now);
        std::string out(stamp, size_t(n));
        // Skips the opening brace of text, as stamp already has one: {"channel":... becomes
        // {"time":12.500,"channel":...
        out.append(text, 1, std::string::npos);
        out.push_back('\n');
        // A single write in append mode puts the whole line at the file's end; a short count is a
        // failure.
        ok = ::write(fd, out.data(), out.size()) == ssize_t(out.size());
        if (!ok) why = std::strerror(errno);
    }
    if (fd >= 0) ::close(fd);
    // Later failures stay silent until Open clears the flag.
    if (!ok && !writeFailureLogged_) {
        writeFailureLogged_ = true;
        DN_WARN("analytics: cannot append to %s (%s); events of this session are not kept on disk",
                path_.c_str(), why.c_str());
    }
}

}  // namespace dn
