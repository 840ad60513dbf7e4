/*
 * Shows or hides an overlay according to network reachability. Nothing here listens for changes:
 * after Awake hides it, the overlay moves only when CheckInternet is called.
 */
#include "services/NoInternetManager.h"

#include "platform/net/NetworkStatus.h"
#include "services/BVManager.h"

namespace kit {

void NoInternetManager::CheckInternet() {
    if (dn::GameObject* o = overlay.Get()) o->SetActive(!dn::NetworkReachable());
}

void NoInternetManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->noInternetManager = this;
    if (dn::GameObject* o = overlay.Get()) o->SetActive(false);
}

void NoInternetManager::OnDestroy() {
    if (BVMANAGER && BVMANAGER->noInternetManager == this) BVMANAGER->noInternetManager = nullptr;
}

}  // namespace kit
