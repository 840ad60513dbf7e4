#pragma once
// One analytics session, the stretch of foreground use between a start (or resume) and a pause (or quit),
// as the report carries it. Texts never set are JSON null.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/AdData.h"
#include "services/AttributionRecord.h"

namespace kit {

// One started game (a level) of the session; not the game's saved state record.
struct GameRecord {
    int level = 0;
    float score = 0.f;
    std::string status = "START";  // "START", then "WIN" or "LOSE"
    int playtime = 0;              // milliseconds of game time

    nlohmann::ordered_json ToJson() const;
};

struct SessionData {
    std::string key;  // a new GUID per session
    bool is_first = false;
    bool is_consent_flow_shown = false;
    int consent_flow_status = 0;
    int nb_start = 0;
    int nb_win = 0;
    int nb_lose = 0;
    int playtime = 0;
    int time_load = 0;
    int time_no_ads = 0;
    int time_ads = 0;
    int fps = 0;
    int fps_no_ads = 0;
    int fps_ads = 0;
    std::optional<std::string> app_tracking_status;
    std::optional<std::string> push_notif_status;
    std::optional<AttributionRecord> tenjin;
    std::optional<std::string> bundleID;
    std::string mmp;
    std::string mediation;
    std::optional<std::string> installerName;
    std::vector<std::pair<std::string, int>> events;  // in the order first counted
    std::vector<GameRecord> games;
    std::vector<AdData> ads_interstitial, ads_rewarded, ads_banner;

    nlohmann::ordered_json ToJson() const;  // keys in the order above, with the empty "inApps" after games
};

}  // namespace kit
