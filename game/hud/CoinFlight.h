#pragma once
// Coins that fly from the dig point up into the money counter as the player earns, and make the counter pop
// as each one lands. Breaks come faster than an eye can follow coins, so at most one coin leaves every
// `interval` seconds, and a treasure sends `treasureCoins` at once. The money itself is the game's to add
// when it is earned; the coins only show where it goes. The coins are this object's children, woken while
// they fly, so nothing is made or destroyed during play; while none is in the air a frame costs a glance
// at each of them.
#include <vector>

#include "game/core/EventManager.h"
#include "game/core/EventValue.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/RectTransform.h"

namespace deepnib {

class CoinFlight : public dn::Component {
  public:
    dn::Ref<dn::RectTransform> target;   // where the coins land: the counter's coin icon
    dn::Ref<dn::RectTransform> counter;  // what pops as a coin lands: the money pill
    float flightSeconds = 0.55f;
    float interval = 0.12f;
    int treasureCoins = 6;
    float pop = 0.1f;  // the counter's extra scale at the peak of a pop
    float popSeconds = 0.22f;

    void Start() override;   // takes its children as the coins
    void Update() override;  // moves the coins in the air and runs the pop

    void OnDig();
    void OnFoundTreasure(const EventValue& value);

    int CoinsInFlight() const;
    // Sends up to `count` resting coins from `from` (a canvas point) to the counter, one a moment after the
    // other.
    void Burst(glm::vec2 from, int count);

  private:
    struct Flight {
        dn::Ref<dn::RectTransform> coin;
        glm::vec2 from{0.f}, bend{0.f};
        double startedAt = -1.0;  // game time; below 0 while the coin rests
    };

    void Launch(int count);
    glm::vec2 TargetPoint() const;

    std::vector<Flight> flights_;
    double lastLaunch_ = -1e9;
    double poppedAt_ = -1.0;
    EventSubscription<&CoinFlight::OnDig> digListener{this, GameEvent::OnDig};
    EventSubscription<&CoinFlight::OnFoundTreasure> treasureListener{this, GameEvent::OnFoundTreasure};
};

}  // namespace deepnib
