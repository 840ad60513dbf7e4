#pragma once
// Shows the heat as the red image's fill (green when cold, red when full), puts smoke and then flames on
// the current pen, and crashes the digger when the bar is full. Capacity: 5 per stamina level plus 5 when
// the scene starts, and 4 more for each stamina upgrade bought during the scene.
#include "game/core/EventManager.h"
#include "platform/Fwd.h"
#include "platform/InstanceManager.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class StaminaBar : public dn::InstanceManager<StaminaBar> {
  public:
    dn::Ref<dn::Image> StaminaBarRed;
    float MaxStaminaAmount = 5.f;

    void Awake() override;   // finds the run controller
    void Start() override;   // capacity from the record; ParticleControl every 0.1 s
    void Update() override;  // fill, colour, and the crash of a full bar

    void OnStaminaUp();      // capacity + 4
    void ParticleControl();  // smoke below half a bar, flames from half a bar

    // The red image's fill; the last computed fill when the scene gives no image.
    float Fill() const;

  private:
    dn::Ref<GameManager> manager;
    float fill = 0.f;

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&StaminaBar::OnStaminaUp> staminaUpListener{this, GameEvent::OnStaminaUp};
};

}  // namespace deepnib
