/*
 * Turns each event into one compact JSON line, keeps the latest lines in memory and, when there is
 * a path, appends the line to the log file. Open picks the path and clears the memory; LogEvent
 * does the rest in one call.
 */
#include "platform/analytics/AnalyticsSdk.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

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
        std::visit([&p, &key](const auto& v) { p[key] = v; }, entry.second);
    }
    nlohmann::ordered_json line;
    line["channel"] = channel;
    line["event"] = name;
    line["params"] = std::move(p);
    // Invalid UTF-8 in a name or value is replaced, since the default handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (recent_.size() == kRecentCap) recent_.erase(recent_.begin());
    recent_.push_back(text);
    if (path_.empty()) return;

    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    // Skipping the line's own brace (+ 1) puts the time first: {"channel":... becomes
    // {"time":12.500,"channel":...
    bool ok = f && std::fprintf(f, "{\"time\":%.3f,%s\n", now, text.c_str() + 1) > 0;
    // Buffered bytes may fail to reach the file until fclose, so its result counts too.
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (!ok && !writeFailureLogged_) {
        writeFailureLogged_ = true;
        DN_WARN("analytics: cannot append to %s; events of this session are not kept on disk", path_.c_str());
    }
}

}  // namespace dn
