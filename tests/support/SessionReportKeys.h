#pragma once
// The keys of the analytics session report in the order the collector receives them, for the kit's tests and
// the scenario tests, which must agree on one report.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dn::test {

// The report's own keys: the device and the game, then the session record.
inline const std::vector<std::string> kReportKeys = {"device_key",
                                                     "device_platform",
                                                     "device_advertising_id",
                                                     "device_model",
                                                     "device_os_version",
                                                     "device_memory_size",
                                                     "device_processor_count",
                                                     "device_processor_frequency",
                                                     "device_processor_type",
                                                     "game_key",
                                                     "game_version",
                                                     "game_ab_testing",
                                                     "sdk_version",
                                                     "session"};

// The session record's keys.
inline const std::vector<std::string> kSessionKeys = {"key",
                                                      "is_first",
                                                      "is_consent_flow_shown",
                                                      "consent_flow_status",
                                                      "nb_start",
                                                      "nb_win",
                                                      "nb_lose",
                                                      "playtime",
                                                      "time_load",
                                                      "time_no_ads",
                                                      "time_ads",
                                                      "fps",
                                                      "fps_no_ads",
                                                      "fps_ads",
                                                      "app_tracking_status",
                                                      "push_notif_status",
                                                      "tenjin",
                                                      "bundleID",
                                                      "mmp",
                                                      "mediation",
                                                      "installerName",
                                                      "events",
                                                      "games",
                                                      "inApps",
                                                      "ads_interstitial",
                                                      "ads_rewarded",
                                                      "ads_banner"};

// Where the attribution record stands in kSessionKeys, between push_notif_status and bundleID; its name is
// the attribution service's.
inline constexpr std::size_t kAttributionKeyIndex = 16;

// The object's keys in their order.
inline std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace dn::test
