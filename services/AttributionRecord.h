#pragma once
// The install's attribution record, as the session report carries it (keys in this order).
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kit {

struct AttributionRecord {
    bool is_init = false;
    std::optional<std::string> advertising_id, ad_network, campaign_id, campaign_name, site_id, referrer,
        deferred_deeplink_url;
    bool clicked_tenjin_link = false;
    bool is_first_session = false;

    nlohmann::ordered_json ToJson() const;
};

}  // namespace kit
