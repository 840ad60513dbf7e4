/*
 * Reads the player's test group from the kit's data manager and keeps this manager registered on
 * BVMANAGER while it lives: Awake enters it, Start can log the group, OnDestroy takes the entry
 * back.
 */
#include "services/ABTestingManager.h"

#include "platform/Log.h"
#include "services/BVDataManager.h"
#include "services/BVManager.h"

namespace kit {

std::string ABTestingManager::GetPlayerSample() const {
    BVDataManager* data = BVMANAGER ? BVMANAGER->dataManager.Get() : nullptr;
    return data ? data->GetString(BVDataManager::kAbSample) : std::string();
}

void ABTestingManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->abTestingManager = this;
}

void ABTestingManager::Start() {
    if (BVMANAGER && BVMANAGER->bvConfig.abTestingDebugLog) {
        const std::string sample = GetPlayerSample();
        DN_INFO("[Corelay][AB] player sample: %s", sample.empty() ? "(none)" : sample.c_str());
    }
}

void ABTestingManager::OnDestroy() {
    // Clears the slot only while it still points here, so another manager registered since stays.
    if (BVMANAGER && BVMANAGER->abTestingManager == this) BVMANAGER->abTestingManager = nullptr;
}

}  // namespace kit
