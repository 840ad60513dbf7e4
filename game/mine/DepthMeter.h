#pragma once
// A world-space label beside the digger reading how far it is below its start ("---12.3m"), and the check
// of the best depth at the end of a descent (power-up, crash, city view).
#include <limits>
#include <string>

#include "game/core/EventManager.h"
#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class DepthMeter : public dn::Component {
  public:
    dn::Ref<dn::TextMesh> DepthText;  // the label on this object or, failing that, a child; taken at start
    dn::ObjectRef player;             // the current pen, refreshed every 0.05 s
    float firstDepth = 0.f;           // this object's world y at start: the zero of the scale

    void Start() override;
    void Update() override { DepthUpdate(); }

    void CurrentPlayerUpdate();  // player = the run controller's CurrentPen
    void DepthUpdate();          // follows the pen and rewrites the text
    void HighScoreUpdate();      // a new best below the record, then OnHighScore in every case

    void OnPowerUp() { HighScoreUpdate(); }
    void OnCrash() { HighScoreUpdate(); }
    void OnCityView() { HighScoreUpdate(); }

    // "---" + |meterY - firstDepth - 2.8| with one decimal + "m".
    static std::string DepthLabel(float meterY, float firstDepth);

  private:
    dn::Ref<GameManager> manager;
    // What the label was last written for; NaN before the first write, so that one always happens.
    float shownY_ = std::numeric_limits<float>::quiet_NaN();
    float shownFirstDepth_ = 0.f;

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&DepthMeter::OnPowerUp> powerUpListener{this, GameEvent::OnPowerUp};
    EventSubscription<&DepthMeter::OnCrash> crashListener{this, GameEvent::OnCrash};
    EventSubscription<&DepthMeter::OnCityView> cityViewListener{this, GameEvent::OnCityView};
};

}  // namespace deepnib
