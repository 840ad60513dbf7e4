/*
 * Holds the one installed sink and passes it what is recorded; SetSink keeps the flag that Enabled
 * reads in step with it.
 */
#include "platform/Trace.h"
#include "platform/ProcessState.h"

#include <nlohmann/json.hpp>

namespace dn {
namespace {
Trace::Sink& SinkRef() {
    static Trace::Sink sink;
    return sink;
}
}  // namespace

void Trace::SetSink(Sink sink) {
    // Taken before the move below, which leaves `sink` in an unspecified state.
    enabled_ = bool(sink);
    SinkRef() = std::move(sink);
}
void Trace::Record(std::string_view kind, std::string_view name) {
    if (Enabled()) Record(kind, name, nlohmann::json::array());
}

void Trace::Record(std::string_view kind, std::string_view name, const nlohmann::json& values) {
    if (auto& sink = SinkRef()) sink(kind, name, values);
}

namespace {
[[maybe_unused]] const bool kTraceRegistered = ProcessState::Register("trace", [] { Trace::SetSink({}); });
}  // namespace

}  // namespace dn
