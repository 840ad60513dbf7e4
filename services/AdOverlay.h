#pragma once
// The full-screen ad on screen, drawn by the kit: a panel of the kit's template that shows while the
// mediation SDK has an ad up, with its kind and the seconds left, a close button (bound to Close) and the
// ad's body (bound to Click).
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/BaseManager.h"

namespace kit {

class AdOverlay : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -10;

    dn::ObjectRef panel;          // hidden while no ad is up
    dn::Ref<dn::Text> title;      // "Advertisement" or "Rewarded ad"
    dn::Ref<dn::Text> countdown;  // whole seconds left
    dn::Ref<dn::Image> progress;  // fill drains with the seconds left

    void Close();  // the close button: ends the ad (a rewarded ad before its end grants nothing)
    void Click();  // a tap on the ad

    void Awake() override;
    void Update() override;  // mirrors the SDK's overlay state; texts change only when their value does

  private:
    int shownSeconds_ = -1;
    int shownKind_ = -1;
};

}  // namespace kit
