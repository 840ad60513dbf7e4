#pragma once
// Happenings worth recording for a scripted run: events, sound cues, haptic pulses, ads shown, HTTP
// requests, UI presses. With no sink installed a record costs one branch.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace dn {

class Trace {
  public:
    using Sink =
        std::function<void(std::string_view kind, std::string_view name, const nlohmann::json& values)>;
    static void SetSink(Sink sink);
    static bool Enabled() { return enabled_; }
    // kind: "event", "sound", "haptic", "ad", "http", "press"; values is a JSON array.
    static void Record(std::string_view kind, std::string_view name, const nlohmann::json& values);
    static void Record(std::string_view kind, std::string_view name);  // with no values: []

  private:
    static inline bool enabled_ = false;  // a sink is installed
};

}  // namespace dn
