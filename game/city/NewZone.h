#pragma once
// The new zone: while the car stands in it, money is paid in steps of 100 per physics step until the zone's
// cost (NewZoneCost of the record, kept across cities) is used up; then its buildings appear, the car may
// drive further (NewAreaAvailable) and the zone's own object goes.
#include <limits>
#include <vector>

#include "game/core/GameData.h"
#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class NewZone : public dn::Component {
  public:
    dn::Ref<GameManager> manager;
    GameData* data = &GameData::Shared();
    dn::Ref<dn::TextMesh> zoneTMP;         // the remaining cost
    std::vector<dn::ObjectRef> buildings;  // shown once the zone is paid

    void Awake() override;   // manager, data, CheckState
    void Update() override;  // the label

    void CheckState();  // opens the zone once its cost is used up
    // One payment's flying money, from the car's load area to `target`.
    void MoneyFlow(dn::GameObject& target, dn::GameObject& car);
    void OnTriggerStay(dn::GameObject& other) override;

  private:
    // The cost the label reads now; it is only rewritten when that changes (NaN: nothing written yet).
    float shownCost_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace deepnib
