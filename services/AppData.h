#pragma once
// The analytics report: the device and the game, with the current session as its last member (null between
// sessions). Built once when the analytics manager starts.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "services/SessionData.h"

namespace kit {

struct AppData {
    std::string device_key;
    int device_platform = 2;
    std::string device_advertising_id;
    std::string device_model;
    std::string device_os_version;
    int device_memory_size = 0;
    int device_processor_count = 0;
    int device_processor_frequency = 0;
    std::string device_processor_type;
    std::string game_key;
    std::string game_version;
    std::string game_ab_testing;
    std::string sdk_version;
    std::optional<SessionData> session;

    nlohmann::ordered_json ToJson() const;  // keys in the order above
};

}  // namespace kit
