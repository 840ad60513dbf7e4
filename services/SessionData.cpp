/*
 * Builds the report's JSON for a session, its games and its ads; ordered_json writes keys in the
 * order they are first assigned, so moving a line here moves its key in the report.
 */
#include "services/SessionData.h"

#include <nlohmann/json.hpp>

#include "services/ReportJson.h"

namespace kit {

namespace {
nlohmann::ordered_json AdList(const std::vector<AdData>& list) {
    // Made an array at once, because a default-made JSON value is null: a session without ads
    // gives [] and not null.
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const AdData& ad : list) a.push_back(ad.ToJson());
    return a;
}
}  // namespace

nlohmann::ordered_json GameRecord::ToJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["score"] = FloatJson(score);
    j["status"] = status;
    j["playtime"] = playtime;
    return j;
}

nlohmann::ordered_json SessionData::ToJson() const {
    nlohmann::ordered_json j;
    j["key"] = key;
    j["is_first"] = is_first;
    j["is_consent_flow_shown"] = is_consent_flow_shown;
    j["consent_flow_status"] = consent_flow_status;
    j["nb_start"] = nb_start;
    j["nb_win"] = nb_win;
    j["nb_lose"] = nb_lose;
    j["playtime"] = playtime;
    j["time_load"] = time_load;
    j["time_no_ads"] = time_no_ads;
    j["time_ads"] = time_ads;
    j["fps"] = fps;
    j["fps_no_ads"] = fps_no_ads;
    j["fps_ads"] = fps_ads;
    j["app_tracking_status"] = TextJson(app_tracking_status);
    j["push_notif_status"] = TextJson(push_notif_status);
    // Without an attribution record the key is still written, with null as its value.
    j["tenjin"] = tenjin ? tenjin->ToJson() : nlohmann::ordered_json(nullptr);
    j["bundleID"] = TextJson(bundleID);
    j["mmp"] = mmp;
    j["mediation"] = mediation;
    j["installerName"] = TextJson(installerName);
    // An object from the start, so a session without events gives {}. If a name were listed twice,
    // the later count would replace the earlier one.
    nlohmann::ordered_json e = nlohmann::ordered_json::object();
    for (const auto& [name, count] : events) e[name] = count;
    j["events"] = std::move(e);
    nlohmann::ordered_json g = nlohmann::ordered_json::array();
    for (const GameRecord& game : games) g.push_back(game.ToJson());
    j["games"] = std::move(g);
    j["inApps"] = nlohmann::ordered_json::array();
    j["ads_interstitial"] = AdList(ads_interstitial);
    j["ads_rewarded"] = AdList(ads_rewarded);
    j["ads_banner"] = AdList(ads_banner);
    return j;
}

}  // namespace kit
