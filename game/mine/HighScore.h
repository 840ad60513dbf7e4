#pragma once
// The best-depth marker: moves to the recorded best depth whenever OnHighScore is raised, and raises it
// itself at start when a record exists.
#include "game/core/EventManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class HighScore : public dn::Component {
  public:
    void Start() override;

    void OnHighScore();  // world y = HighScoreDepth, x and z kept

  private:
    dn::Ref<GameManager> manager;

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&HighScore::OnHighScore> highScoreListener{this, GameEvent::OnHighScore};
};

}  // namespace deepnib
