#pragma once
// The best-depth marker: moves to the recorded best depth whenever OnHighScore is raised, and raises it
// itself at start when a record exists.
#include "platform/Component.h"
#include "platform/Ref.h"

class GameManager;

class HighScore : public dn::Component {
  public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnHighScore();  // world y = HighScoreDepth, x and z kept

  private:
    dn::Ref<GameManager> manager;
};
