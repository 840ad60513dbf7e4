#pragma once
// The payoff of a finished building: a banner ("HOUSE BUILT!" and what it paid) springs in over the city,
// coins burst from it to the money counter and a fanfare plays; after `seconds` it shrinks away. Its panel
// carries a spotlight hold in content, so the rating prompt and the ad break wait for it to end.
#include <string>

#include "game/hud/CoinFlight.h"
#include "platform/InstanceManager.h"
#include "platform/Ref.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Text.h"

namespace deepnib {

class BuildCelebration : public dn::InstanceManager<BuildCelebration> {
  public:
    dn::ObjectRef panel;  // at scale 0 while nothing is celebrated
    dn::Ref<dn::Text> value;
    dn::Ref<CoinFlight> coins;
    dn::Ref<dn::AudioSource> sound;
    std::string clip = "TreasureSound";
    int burstCoins = 10;
    float seconds = 2.2f;  // game time on screen, the spring in included

    // Celebrates a building that paid `paid`; a second one while the first shows starts over.
    void Celebrate(int paid);
    bool Showing() const { return shownAt_ >= 0.0; }

    void Start() override;   // starts shut
    void Update() override;  // ends the banner; nothing to do between buildings

  private:
    double shownAt_ = -1.0;
};

}  // namespace deepnib
