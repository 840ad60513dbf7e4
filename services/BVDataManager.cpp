/*
 * Stores the kit's values in the engine's key/value store under versioned keys, and counts watched
 * ads. Every access goes through StoreKey, and booleans are kept as integers. When an ad counter
 * reaches a milestone, the attribution service, if there is one, and the analytics SDK each get an
 * event.
 */
#include "services/BVDataManager.h"

#include <algorithm>

#include "platform/KeyValueStore.h"
#include "services/BVManager.h"

namespace kit {

// The version is appended to the key, so changing kVersion leaves the earlier values unread and
// the fallbacks apply again.
std::string BVDataManager::StoreKey(std::string_view key) {
    return std::string(key) + std::to_string(kVersion);
}

int BVDataManager::GetInt(std::string_view key, int fallback) const {
    return prefs().GetInt(StoreKey(key), fallback);
}

void BVDataManager::SetInt(std::string_view key, int value) {
    prefs().SetInt(StoreKey(key), value);
}

bool BVDataManager::GetBool(std::string_view key, bool fallback) const {
    return GetInt(key, fallback ? 1 : 0) != 0;
}

void BVDataManager::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

std::string BVDataManager::GetString(std::string_view key, std::string_view fallback) const {
    return prefs().GetString(StoreKey(key), fallback);
}

void BVDataManager::SetString(std::string_view key, std::string_view value) {
    prefs().SetString(StoreKey(key), value);
}

int BVDataManager::Increment(std::string_view key) {
    int n = GetInt(key) + 1;
    SetInt(key, n);
    return n;
}

void BVDataManager::IncrementInterstitialsNb() {
    CountWatched(kInterstitialsNb, {10, 15, 20}, "_interstitials_watched");
}

void BVDataManager::IncrementRewardedsNb() {
    CountWatched(kRewardedsNb, {2, 5, 7}, "_rewardeds_watched");
}

// The count must equal a milestone exactly, so going from 10 to 11 sends nothing more. The tenth
// interstitial sends "10_interstitials_watched" to attribution and "bv_10_interstitials_watched"
// to analytics.
void BVDataManager::CountWatched(const char* key, std::initializer_list<int> milestones, const char* suffix) {
    const int n = Increment(key);
    if (std::find(milestones.begin(), milestones.end(), n) == milestones.end()) return;
    const std::string name = std::to_string(n) + suffix;
    if (Attribution* mmp = BVMANAGER->attribution()) mmp->SendEvent(name);
    BVMANAGER->analyticsSdk().LogEvent("bv_" + name);
}

void BVDataManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->dataManager = this;
}

void BVDataManager::OnDestroy() {
    if (BVMANAGER && BVMANAGER->dataManager == this) BVMANAGER->dataManager = nullptr;
}

}  // namespace kit
