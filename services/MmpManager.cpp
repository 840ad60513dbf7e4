/*
 * Fills the attribution record once, tells the waiting handlers and logs events to the root's
 * analytics SDK. Handlers queue up until Init runs; after that new ones are dropped, not called.
 */
#include "services/MmpManager.h"

#include "services/BVDataManager.h"
#include "services/BVManager.h"

namespace kit {

bool MmpManager::Enabled() const {
    return BVMANAGER && BVMANAGER->bvConfig.useDemoMmp;
}

void MmpManager::Init() {
    if (!Enabled() || record_.is_init) return;
    BVDataManager* data = BVMANAGER->dataManager.Get();
    const std::string advertisingId = data ? data->GetString(BVDataManager::kAdvertisingId) : std::string();
    // Set before the handlers run, so a handler that calls Init again returns at once.
    record_.is_init = true;
    if (!advertisingId.empty()) record_.advertising_id = advertisingId;
    record_.ad_network = "organic";
    // The flag has to be read before the next line sets it, or no session would count as the
    // first. Without a data store the answer is false.
    record_.is_first_session = data && !data->GetBool(BVDataManager::kMmpInstallSeen, false);
    if (data) data->SetBool(BVDataManager::kMmpInstallSeen, true);
    BVMANAGER->analyticsSdk().LogEvent("init", {{"is_first_session", record_.is_first_session}},
                                       "attribution");
    // The list is moved out first, so the loop walks a vector that no handler can reach.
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

}  // namespace kit
