#pragma once
// The kit's consent screen: a panel on which the player accepts or declines personalised ads. The choice is
// stored as "GDPR_ADS" in the kit's store; the panel's buttons are bound in content to Accept and Decline.
#include <functional>

#include "platform/Ref.h"
#include "services/BaseManager.h"

namespace kit {

class GdprManager : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -15;

    dn::ObjectRef content;  // the panel; hidden at creation

    // Shows the panel; `onClosed` runs once it is closed by either answer. A second Show while it is open
    // replaces the pending callback.
    void Show(std::function<void()> onClosed);
    bool IsShown() const;
    void Accept();   // stores consent and closes
    void Decline();  // stores refusal and closes

    void Awake() override;
    void OnDestroy() override;

  private:
    void Close(bool consent);

    std::function<void()> onClosed_;
};

}  // namespace kit
