#pragma once
// Engine log: every line goes to stderr, led by its level ("error: ", "warning: ", "info: "), or to a sink
// when one is set (tests capture lines through it; a sink gets the text without the level).
#include <functional>
#include <string>

namespace dn {

enum class LogLevel { Info, Warning, Error };

void Log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
#define DN_INFO(...) ::dn::Log(::dn::LogLevel::Info, __VA_ARGS__)
#define DN_WARN(...) ::dn::Log(::dn::LogLevel::Warning, __VA_ARGS__)
#define DN_ERROR(...) ::dn::Log(::dn::LogLevel::Error, __VA_ARGS__)

// A programmer error: `condition` must hold, and the message says how to fix the call. A build without
// NDEBUG (the debug build, and the tests in it) prints the message and stops; a release build logs it as an
// error and goes on, so a player's game never ends on it. Bad content and the outside world are not
// programmer errors: they get DN_WARN or DN_ERROR.
#define DN_ASSERT(condition, ...) \
    ((condition) ? (void)0 : ::dn::AssertFailed(#condition, __FILE__, __LINE__, __VA_ARGS__))
void AssertFailed(const char* condition, const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

// Replaces the sink; an empty function restores plain stderr output. Returns the previous sink.
using LogSink = std::function<void(LogLevel, const std::string&)>;
LogSink SetLogSink(LogSink sink);
// Info lines are dropped unless verbose; warnings and errors always print.
void SetLogVerbose(bool verbose);

}  // namespace dn
