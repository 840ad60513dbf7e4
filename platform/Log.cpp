/*
 * Formats a message once, then hands it to the sink if one is set, or else filters it by level and
 * prints it to stderr.
 */
#include "platform/Log.h"
#include "platform/ProcessState.h"

#include <cstdarg>
#include <cstdio>

namespace dn {
namespace {
LogSink g_sink;
bool g_verbose = false;
}  // namespace

void Log(LogLevel level, const char* fmt, ...) {
    // Longer messages are cut to 2047 characters plus the terminator.
    char buffer[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    // The sink comes before the verbosity test, so it receives Info lines even when stderr would
    // drop them.
    if (g_sink) {
        g_sink(level, buffer);
        return;
    }
    if (level == LogLevel::Info && !g_verbose) return;
    // The level first, so a player (or grep) can tell a problem from a note.
    const char* prefix = level == LogLevel::Error     ? "error: "
                         : level == LogLevel::Warning ? "warning: "
                                                      : "info: ";
    std::fprintf(stderr, "%s%s\n", prefix, buffer);
}

LogSink SetLogSink(LogSink sink) {
    LogSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

void SetLogVerbose(bool verbose) {
    g_verbose = verbose;
}

namespace {
[[maybe_unused]] const bool kLogRegistered = ProcessState::Register("log", [] {
    g_sink = {};
    g_verbose = false;
});
}  // namespace

}  // namespace dn
