#pragma once
// On the mine camera: points it at the current pen and sets its follow offset for the pen's group, so
// bigger pens are filmed from further away. It runs before the run controller (execution order -1), so it
// is listening when the run controller shows the first pen.
#include <vector>

#include "game/core/EventManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class CamRigControl : public dn::Component {
  public:
    static constexpr int kExecutionOrder = -1;

    std::vector<float> offsetAmount;   // follow-offset depth z per pen group
    std::vector<float> offsetAmountY;  // follow-offset height y per pen group
    int offsetIndex = 0;

    int OffsetIndex() const { return offsetIndex; }
    void SetOffsetIndex(int value) { offsetIndex = value > 4 ? 4 : value; }  // capped at 4, no lower bound

    void Awake() override;  // finds the run controller

    // Offsets of the current pen's group and the current pen as the follow target.
    void OnPenPropertiesUpdate();
    void Reset() { OnPenPropertiesUpdate(); }

  private:
    dn::Ref<GameManager> manager;

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&CamRigControl::OnPenPropertiesUpdate> penPropertiesUpdateListener{
        this, GameEvent::OnPenPropertiesUpdate};
};

}  // namespace deepnib
