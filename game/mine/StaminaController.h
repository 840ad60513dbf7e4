#pragma once
// Heats the digger while the player keeps tapping and cools it otherwise: the run controller's
// CrashAmount grows by 2.5 per second while isDragging and falls by 10 per second (never below 0), from the
// moment a run may start.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class StaminaController : public dn::Component {
  public:
    void Awake() override;   // finds the run controller
    void Update() override;  // the heat step

  private:
    dn::Ref<GameManager> manager;
};

}  // namespace deepnib
