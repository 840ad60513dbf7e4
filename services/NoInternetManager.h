#pragma once
// The kit's no-network overlay: shown while the device reports no usable network, hidden otherwise.
#include "platform/Ref.h"
#include "services/BaseManager.h"

namespace kit {

class NoInternetManager : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -15;

    dn::ObjectRef overlay;  // the full-screen overlay; hidden at creation

    // Re-evaluates reachability (dn::NetworkReachable, cheap to call every frame) and shows or hides the
    // overlay to match. The run controller calls it once per frame.
    void CheckInternet();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kit
