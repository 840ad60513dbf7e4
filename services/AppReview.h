#pragma once
// Asks the store review service for its rating prompt, at most once while "ReviewShown" (engine key/value
// store) reads 0: in practice at the first finished building of an installation, and once more after the
// move to the second city clears the flag. Its object survives scene loads.
#include <optional>

#include "platform/InstanceManager.h"
#include "platform/Routine.h"
#include "platform/store/StoreReview.h"

namespace kit {

class AppReview : public dn::InstanceManager<AppReview> {
  public:
    static constexpr const char* kReviewShownKey = "ReviewShown";

    // Starts the review routine and sets "ReviewShown" to 1, whatever the outcome; nothing when it is set.
    void CallReview();
    // Waits 0.1 s of game time, requests a review flow, and launches it only after a request without error,
    // once nothing holds the spotlight.
    dn::Routine Review();

    void Awake() override;  // keeps its object across scene loads
    void Start() override;  // connects to the store review service the kit runs

  private:
    dn::StoreReviewClient _reviewManager;
    std::optional<dn::ReviewInfo> _playReviewInfo;
};

}  // namespace kit
