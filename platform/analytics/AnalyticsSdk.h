#pragma once
// The analytics SDK seam: named events with named parameters, appended as JSON lines to a log file in the
// data folder (analytics.jsonl), one object per event:
//   {"time": <unix seconds>, "channel": "analytics", "event": "ad_impression", "params": {...}}
// Parameters keep the order they were given in. The file is opened for each event and closed again, so
// nothing is lost when the process dies and two writers of the same folder never interleave half lines.
// Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dn {

using AnalyticsValue = std::variant<std::string, double, int64_t, bool>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsSdk {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Writes to <dataDir>/analytics.jsonl; an empty dataDir keeps events in memory only (tests, tools).
    void Open(const std::string& dataDir);
    const std::string& path() const { return path_; }

    // Appends one event. `channel` tells apart the services sharing the file ("analytics", "attribution").
    // A write that fails is logged once per session and the event is dropped; the game goes on.
    void LogEvent(const std::string& name, const AnalyticsParams& params = {},
                  const char* channel = "analytics");

    // The events logged since Open, as their JSON lines (without the time), for tests and the debug overlay.
    const std::vector<std::string>& recent() const { return recent_; }

  private:
    static constexpr size_t kRecentCap = 256;

    std::string path_;
    std::vector<std::string> recent_;
    bool writeFailureLogged_ = false;
};

}  // namespace dn
