#pragma once
// A bar that shows how far the player is along the pen sizes, easing towards a new size over a few tenths
// of a second.
#include "game/core/GameData.h"
#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class PenSlider : public dn::Component {
  public:
    dn::Ref<dn::Image> fillImage;  // its fill amount is the bar
    GameData* data = &GameData::Shared();

    void Start() override;   // finds the run controller; the fill at once at PenIndex / (pen count - 1)
    void Update() override;  // closes min(1, 5 x frame time) of the gap to the target each frame

    // PenIndex / (pen count - 1), or 0 with fewer than two pens (no run controller counts as none).
    float Target() const;

  private:
    dn::Ref<GameManager> manager;  // found at start
};

}  // namespace deepnib
