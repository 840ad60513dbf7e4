#pragma once
// The store's rating prompt, drawn by the kit: it runs the built-in store review service for the World and
// shows its prompt as a panel of the kit's template while the service has one up. The panel's buttons are
// bound to Rate (five stars) and NotNow.
#include "platform/Ref.h"
#include "platform/store/StoreReview.h"
#include "services/BaseManager.h"

namespace kit {

class ReviewPrompt : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -15;

    dn::ObjectRef panel;

    void Rate();
    void NotNow();
    dn::StoreReviewService& service() { return service_; }

    void Awake() override;   // adds the service to the World, where review clients find it
    void Update() override;  // follows the prompt's visibility
    void OnDestroy() override;

  private:
    dn::StoreReviewService service_;
    bool added_ = false;
};

}  // namespace kit
