#pragma once
// The daily gift: a panel of seven reward buttons, one gift per calendar day, taken in a fixed sequence
// (money, a stamina level, a day of double income, a pen, more money, a day of quadruple income, a better
// pen). The sequence moves on by one per gift taken, however many days pass between two visits; after the
// seventh gift no button is enabled again. The gift calendar lives in the shared record and reaches the
// file with the run controller's periodic save. One per scene, reached through DailyReward::Instance().
#include <string>
#include <vector>

#include "game/core/GameData.h"
#include "platform/Fwd.h"
#include "platform/InstanceManager.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace deepnib {

class CoinFlight;
class GameManager;

class DailyReward : public dn::InstanceManager<DailyReward> {
  public:
    GameData* data = &GameData::Shared();  // replaced by the run controller's record when created
    std::vector<dn::Ref<dn::Button>>
        RewardButtons;             // in gift order; child 1 of each carries the state colour
    bool _canUserGetGift = false;  // a gift may be taken today
    // The claim's payoff: coins fly from the claimed button (or the claim button) to the money counter as
    // `claimClip` plays. Either may be missing.
    dn::Ref<dn::Button> claimButton;  // takes today's gift; enabled with the gift's own button
    dn::Ref<CoinFlight> coins;
    dn::Ref<dn::AudioSource> claimSound;
    std::string claimClip = "TreasureSound";
    int claimCoins = 8;

    // Finds the run controller, then DateControl, RewardedButtonActiveCheck, ButtonColorCheck,
    // x2x4RewardCheck.
    void Awake() override;

    void DateControl();                // a gift may be taken unless the last one was taken today (full date)
    void RewardedButtonActiveCheck();  // only the next gift's button, and only when a gift may be taken
    void ButtonColorCheck();           // taken gifts orange, the next one green, later ones as authored
    void x2x4RewardCheck();            // the income multiplier from the stored gift days (day of month only)

    // Waits 1.5 s of game time, then scales the panel in when a gift is due by the day of month, else away.
    dn::Routine PanelOpen();
    void PanelStart();  // starts PanelOpen on this component
    // Takes the next gift: stamps today, applies the gift, moves the sequence on, sends the payoff and
    // closes the panel. Does nothing when no gift may be taken.
    void GetGift();
    void ExitButton();  // raises OnDailyGift, which closes the panel

  private:
    void Payoff(int giftIndex);

    dn::Ref<GameManager> manager;
};

}  // namespace deepnib
