#pragma once
// Part of the city's camera set-up. It listens to the building events without changing anything: the
// camera manager does the switching.
#include "platform/Component.h"
#include "platform/Ref.h"

class GameManager;

class CamRigCity : public dn::Component {
  public:
    void Awake() override;  // finds the run controller
    void OnEnable() override;
    void OnDisable() override;

    void OnBuildingEnter() {}
    void OnBuildingExit() {}

  private:
    dn::Ref<GameManager> manager;
};
