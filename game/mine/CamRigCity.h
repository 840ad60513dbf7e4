#pragma once
// Part of the city's camera set-up. It listens to the building events without changing anything: the
// camera manager does the switching.
#include "game/core/EventManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class CamRigCity : public dn::Component {
  public:
    void Awake() override;  // finds the run controller

    void OnBuildingEnter() {}
    void OnBuildingExit() {}

  private:
    dn::Ref<GameManager> manager;

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&CamRigCity::OnBuildingEnter> buildingEnterListener{this, GameEvent::OnBuildingEnter};
    EventSubscription<&CamRigCity::OnBuildingExit> buildingExitListener{this, GameEvent::OnBuildingExit};
};

}  // namespace deepnib
