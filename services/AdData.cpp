/*
 * Turns one ad revenue record into JSON; ordered_json keeps insertion order, so the order of the
 * assignments here is the order of the keys in the report.
 */
#include "services/AdData.h"

#include <nlohmann/json.hpp>

#include "services/ReportJson.h"

namespace kit {

nlohmann::ordered_json AdData::ToJson() const {
    nlohmann::ordered_json j;
    j["revenue"] = FloatJson(revenue);
    j["country_code"] = TextJson(country_code);
    j["network_name"] = TextJson(network_name);
    j["ad_unit_id"] = TextJson(ad_unit_id);
    j["network_placement"] = TextJson(network_placement);
    j["placement"] = TextJson(placement);
    j["creative_id"] = TextJson(creative_id);
    return j;
}

}  // namespace kit
