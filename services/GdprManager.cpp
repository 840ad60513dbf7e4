/*
 * Shows the consent panel, stores the answer and then tells whoever asked. Both answers go through
 * Close, which works only while the panel is open.
 */
#include "services/GdprManager.h"

#include "services/BVDataManager.h"
#include "services/BVManager.h"

namespace kit {

void GdprManager::Show(std::function<void()> onClosed) {
    onClosed_ = std::move(onClosed);
    if (dn::GameObject* panel = content.Get()) panel->SetActive(true);
}

bool GdprManager::IsShown() const {
    dn::GameObject* panel = content.Get();
    return panel && panel->activeSelf();
}

void GdprManager::Accept() {
    Close(true);
}

void GdprManager::Decline() {
    Close(false);
}

void GdprManager::Close(bool consent) {
    // A second press after the panel has closed stores nothing and runs no callback.
    if (!IsShown()) return;
    if (BVMANAGER && BVMANAGER->dataManager)
        BVMANAGER->dataManager->SetBool(BVDataManager::kGdprAds, consent);
    content->SetActive(false);
    // The callback is moved out and the member cleared before the call, so it may call Show again
    // without its new callback being wiped.
    if (auto callback = std::move(onClosed_)) {
        onClosed_ = nullptr;
        callback();
    }
}

void GdprManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->gdprManager = this;
    if (dn::GameObject* panel = content.Get()) panel->SetActive(false);
}

void GdprManager::OnDestroy() {
    if (BVMANAGER && BVMANAGER->gdprManager == this) BVMANAGER->gdprManager = nullptr;
}

}  // namespace kit
