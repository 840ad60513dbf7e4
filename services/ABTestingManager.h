#pragma once
// The kit's A/B sampling: the player's test group as the publisher's service assigned it and the kit stored
// it. This build takes part in no test, so the group is empty.
#include <string>

#include "services/BaseManager.h"

namespace kit {

class ABTestingManager : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -15;

    // The player's group, empty when there is none.
    std::string GetPlayerSample() const;

    void Awake() override;
    void Start() override;  // with the A/B debug log on (test builds only), logs the group
    void OnDestroy() override;
};

}  // namespace kit
