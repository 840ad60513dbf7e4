/*
 * Fills one attribution record in memory, reports it to the analytics log and then tells the
 * waiting handlers. Init needs the data manager for the advertising identifier and the
 * first-session flag, but still completes without it. Handlers must be added before Init, because
 * later ones are dropped.
 */
#include "services/MmpManager.h"

#include <nlohmann/json.hpp>

#include "services/BVDataManager.h"
#include "services/BVManager.h"
#include "services/ReportJson.h"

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

bool MmpManager::Enabled() const {
    return BVMANAGER && BVMANAGER->bvConfig.useDemoMmp;
}

void MmpManager::Init() {
    if (!Enabled() || record_.is_init) return;
    BVDataManager* data = BVMANAGER->dataManager.Get();
    const std::string advertisingId = data ? data->GetString(BVDataManager::kAdvertisingId) : std::string();
    // Set before the event and the handlers, so a handler that calls Init again returns at once
    // and isInitialized is already true for it.
    record_.is_init = true;
    if (!advertisingId.empty()) record_.advertising_id = advertisingId;
    record_.ad_network = "organic";
    // The flag must be read before the next line sets it, or no session would count as the first.
    // Without a data manager the session counts as not first.
    record_.is_first_session = data && !data->GetBool(BVDataManager::kMmpInstallSeen, false);
    if (data) data->SetBool(BVDataManager::kMmpInstallSeen, true);
    BVMANAGER->analyticsSdk().LogEvent("init", {{"is_first_session", record_.is_first_session}},
                                       "attribution");
    // The handlers run from a local list, so the member is already empty while they execute and
    // each runs once.
    auto handlers = std::move(onInitialized_);
    onInitialized_.clear();
    for (auto& h : handlers) h();
}

void MmpManager::AddInitializedHandler(std::function<void()> handler) {
    if (Enabled() && !record_.is_init) onInitialized_.push_back(std::move(handler));
}

void MmpManager::SendEvent(const std::string& name) {
    if (!Enabled()) return;
    BVMANAGER->analyticsSdk().LogEvent(name, {}, "attribution");
}

void MmpManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->mmpManager = this;
}

void MmpManager::OnDestroy() {
    if (BVMANAGER && BVMANAGER->mmpManager == this) BVMANAGER->mmpManager = nullptr;
}
