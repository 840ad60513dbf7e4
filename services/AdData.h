#pragma once
// One ad revenue report as the analytics session keeps it (lists ads_interstitial, ads_rewarded, ads_banner).
// Texts the network did not give are JSON null.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kit {

struct AdData {
    float revenue = 0.f;
    std::optional<std::string> country_code, network_name, ad_unit_id, network_placement, placement,
        creative_id;

    nlohmann::ordered_json ToJson() const;  // keys in the order above
};

}  // namespace kit
