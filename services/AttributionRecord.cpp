/*
 * Turns the attribution record into JSON, writing every key on each call in the order of the
 * assignments. Optional texts go to TextJson without being unwrapped, so no presence check is
 * needed here.
 */
#include "services/AttributionRecord.h"

#include <nlohmann/json.hpp>

#include "services/ReportJson.h"

namespace kit {

nlohmann::ordered_json AttributionRecord::ToJson() const {
    nlohmann::ordered_json j;
    j["is_init"] = is_init;
    j["advertising_id"] = TextJson(advertising_id);
    j["ad_network"] = TextJson(ad_network);
    j["campaign_id"] = TextJson(campaign_id);
    j["campaign_name"] = TextJson(campaign_name);
    j["site_id"] = TextJson(site_id);
    j["referrer"] = TextJson(referrer);
    j["deferred_deeplink_url"] = TextJson(deferred_deeplink_url);
    j["clicked_tenjin_link"] = clicked_tenjin_link;
    j["is_first_session"] = is_first_session;
    return j;
}

}  // namespace kit
