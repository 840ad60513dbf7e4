#pragma once
// The heads-up display controller of a city scene: money and upgrade prices, the three upgrade buttons
// (paid with money, or with a rewarded ad when the money is short), the free-upgrade buttons, the switch
// between the mine's and the city's screen objects, the tap and drag tutorial hands, and the city-view and
// settings buttons. One per scene, reached through UIManager::Instance().
//
// Price tables are indexed by the record's upgrade indices. StaminaCost and IncomeCost are multiplied by the
// city stage once, when the panel starts. Stamina and income close at their table's last entry, as the size
// upgrade closes at the last pen: the label reads "MAX" and neither money nor an ad raises the index further.
// Every table read is checked, so an index from the save file outside a table reads as closed too.
#include <array>
#include <optional>
#include <vector>

#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "platform/Fwd.h"
#include "platform/InstanceManager.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class UIManager : public dn::InstanceManager<UIManager> {
  public:
    dn::Ref<GameManager> manager;  // the scene's run controller, found at start
    GameData* data = &GameData::Shared();

    dn::Ref<dn::Text> TotalMoneyText;
    dn::Ref<dn::Text> PowerUpText;
    dn::Ref<dn::Text> StamineUpText;
    dn::Ref<dn::Text> IncomeUpText;
    dn::Ref<dn::Text> NextLevelText;

    dn::Ref<dn::Button> ButtonPower;
    dn::Ref<dn::Button> ButtonStamina;
    dn::Ref<dn::Button> ButtonIncome;
    dn::Ref<dn::Button> ButtonNextLevel;

    std::vector<int> PowerUpCost;  // by PowerUpIndex; the last entry is also the next city's price
    std::vector<int> StaminaCost;  // by StaminaIndex, before the stage scaling
    std::vector<int> IncomeCost;   // by IncomeIndex, before the stage scaling

    std::vector<dn::ObjectRef> MiningCanvasObjects;  // shown only in the mine view
    std::vector<dn::ObjectRef> CityCanvasObjects;    // shown only in the city view

    // Buttons that share the upgrade button's enabled state until the first paid upgrade.
    std::vector<dn::Ref<dn::Button>> PowerButtonElements;
    std::vector<dn::Ref<dn::Button>> StaminaButtonElements;
    std::vector<dn::Ref<dn::Button>> IncomeButtonElements;

    // Seconds left until the tap hand shows; the touch input sets it to 10 on every tap that drives the
    // digger.
    dn::ObjectRef ClickHand;  // the mine's tap hand
    dn::ObjectRef DragHand;   // the city's drag hand

    dn::ObjectRef DailyRewardPanel;
    dn::ObjectRef CitySlider;  // joins CityCanvasObjects at start
    dn::ObjectRef RWSizeUpButton;
    dn::ObjectRef RWStaminaButton;
    dn::ObjectRef RWIncomeButton;

    void Start() override;   // stage scaling, the tap hand's start, the four 0.1 s refresh timers
    void Update() override;  // the tutorial hands

    // The periodic refreshes (every 0.1 s).
    void MoneyTextUpdate();             // the money as "0.0"
    void UpgradeTextUpdate();           // the prices as plain integers, "MAX" at the end of a table
    void IncrementalActivationCheck();  // which buttons can be pressed and how they look
    void CanvasObjectsCheck();          // the mine's or the city's screen objects, by camera mode
    // Shows each free-upgrade button when its upgrade cannot be paid, after the first paid upgrade.
    void FreeButtonActivationCheck();

    // Button presses. A paid upgrade raises its event before the money and the index change; a short purse
    // turns the press into the rewarded variant. Nothing happens at the end of a table.
    void SizeUpButton();
    void StaminaButton();
    void IncomeButton();
    // Upgrades for a rewarded ad: ask for the ad, save at once, upgrade when the reward was earned.
    void RWSizeUp();
    void RWStamina();
    void RWIncome();

    // The rules of one upgrade kind. The paid press and the rewarded variant are two uses of a row.
    enum class UpgradeKind { Size, Stamina, Income };
    struct UpgradeRule {
        UpgradeKind kind;
        const int* (UIManager::*price)() const;  // the next price, or nothing once the upgrade is closed
        int GameData::*level;                    // the record's index that the upgrade raises by one
        std::optional<GameEvent> event;          // raised before the index changes, on either path
        bool savesAfterPress;                    // a press saves the record after either branch
        bool savesOnReward;                      // an earned reward saves the record once more
    };
    static const std::array<UpgradeRule, 3>& Upgrades();  // indexed by UpgradeKind
    static const UpgradeRule& Rule(UpgradeKind kind);
    // A press: pays and upgrades when the money is enough, else turns into the rewarded variant.
    void PaidUpgrade(UpgradeKind kind);
    // Asks for a rewarded ad and saves at once; an earned reward upgrades if the kind is still open.
    void RewardedUpgrade(UpgradeKind kind);
    // Once the run controller is ready: maybe an ad break, OnCityView, then the daily gift panel's opening.
    void CityViewButton();
    void MineViewButton();  // the mine is reached by driving there; the button only needs a press target
    void BRVSetting();      // opens the publisher kit's settings panel

    // Shows every object of `activeList`, then hides every object of `passiveList`.
    static void ActivateObjects(const std::vector<dn::ObjectRef>& activeList,
                                const std::vector<dn::ObjectRef>& passiveList);
    // Shows the button's child `ActiveOneIndex` and hides its child `PassiveOneIndex`.
    static void ButtonAdsActiveFalse(dn::Button* button, int ActiveOneIndex, int PassiveOneIndex);

    void OnDailyGift();  // scales the daily gift panel away
    void OnCityView();   // shows the drag hand; the first time also the first tutorial arrow

    // The price of the next upgrade of a kind, or nothing when the index is at or past the table's last
    // entry (or, for the size upgrade, at the last pen).
    const int* PowerUpPrice() const;
    const int* StaminaPrice() const;
    const int* IncomePrice() const;
    // The next city's price (last entry of PowerUpCost), or nothing when the table is empty.
    const int* NextCityPrice() const;
    bool AtLastPen() const;

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&UIManager::OnDailyGift> dailyGiftListener{this, GameEvent::OnDailyGift};
    EventSubscription<&UIManager::OnCityView> cityViewListener{this, GameEvent::OnCityView};
};

}  // namespace deepnib
