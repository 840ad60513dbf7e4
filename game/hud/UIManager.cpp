/*
 * Drives the main HUD by polling: four timers copy money, prices, button states and the visible
 * canvas from the shared record and the camera state, while Update handles the two hint hands.
 * Button presses go through a table with one row per upgrade, which either takes the money or asks
 * for a rewarded ad. A null price is the common sign that an upgrade is closed, and the texts, the
 * buttons and the purchases all test it. The stored FirstUpdate flag switches the buttons from
 * their simple first state to the pay or ad looks.
 */
#include "game/hud/UIManager.h"

#include <optional>
#include <string>

#include "game/core/EventManager.h"
#include "game/core/SaveManager.h"
#include "game/hud/DailyReward.h"
#include "game/mine/CameraManager.h"
#include "game/mine/GameManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/NumberFormat.h"
#include "platform/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "services/AdBreak.h"
#include "services/AdsManager.h"
#include "services/BVManager.h"
#include "services/SettingManager.h"

namespace deepnib {

namespace {

// Stays 0 until the first upgrade is paid for with money; a rewarded upgrade does not set it.
constexpr const char* kFirstUpdateKey = "FirstUpdate";
constexpr const char* kFirstCityViewKey = "FirstCityView";
// Shared by the four refresh timers, so the HUD can trail the record by about a tenth of a second.
constexpr float kRefreshPeriod = 0.1f;
constexpr float kPanelCloseSeconds = 0.5f;
// The free size-upgrade button is offered for the first pens only.
constexpr int kFreeSizeUpPenLimit = 4;
// The scene of the first city, the only one with the panel's next-city button.
constexpr int kFirstCityBuildIndex = 1;

// The price at `index` while the upgrade is still open: the table's last entry closes it, as the last pen
// closes the size upgrade, so an index at or past it has no price.
const int* OpenPrice(const std::vector<int>& table, int index) {
    // With five entries, indexes 0 to 3 have a price and 4 is closed. Adding 1 to the index, not
    // subtracting 1 from the size, keeps an empty table from wrapping round.
    if (index < 0 || size_t(index) + 1 >= table.size()) return nullptr;
    return &table[size_t(index)];
}

// A closed upgrade counts as not payable however much money there is; holding exactly the price is
// enough.
bool CanPay(float money, const int* price) {
    return price && money >= float(*price);
}

void SetText(const dn::Ref<dn::Text>& label, std::string text) {
    if (dn::Text* t = label.Get()) t->Show(std::move(text));
}

// A price, or MAX in the player's language once there is none.
void SetPrice(const dn::Ref<dn::Text>& label, const int* price) {
    dn::Text* t = label.Get();
    if (!t) return;
    // This runs at each refresh, so the MAX key is set only while the label carries no key.
    if (price)
        t->Show(dn::FormatInt(*price));
    else if (t->key.empty())
        t->ShowKey("upgrade.max");
}

void SetInteractable(const dn::Ref<dn::Button>& button, bool interactable) {
    if (dn::Button* b = button.Get()) b->interactable = interactable;
}

void SetActive(const dn::ObjectRef& object, bool active) {
    if (dn::GameObject* o = object.Get()) o->SetActive(active);
}

// The kit's ad manager, or nullptr (logged) when the kit is not there.
kit::AdsManager* Ads() {
    kit::BVManager* kit = kit::BVManager::instance.Get();
    kit::AdsManager* ads = kit ? kit->adsManager.Get() : nullptr;
    if (!ads) DN_WARN("UIManager: the publisher kit's ad manager is missing; no ad is asked for");
    return ads;
}

// The ad break at a pause in play, when the interstitial delay has run out.
void MaybeAdBreak() {
    // The manager is fetched only to test that it is there; the break itself goes through AdBreak.
    if (Ads()) kit::AdBreak::AtPause();
}

}  // namespace

// Prepares the price tables, then starts the timers. The scaling changes the tables in place, so
// running this twice on one instance would scale them twice.
void UIManager::Start() {
    manager = GameManager::Instance();
    if (!manager) DN_WARN("UIManager on \"%s\": the scene has no GameManager", gameObject().name().c_str());
    // From here on the slider is shown and hidden with the rest of the city canvas.
    CityCanvasObjects.push_back(CitySlider);

    int stage = data->UpdateLevelCount;
    if (stage < 1) {
        DN_WARN("UIManager: city stage %d is not a city; the stamina and income prices stay unscaled", stage);
        // A stage of 0 would make each price 0, and a negative one would turn prices negative.
        stage = 1;
    }
    // At stage 3 a price of 100 becomes 300.
    for (int& price : StaminaCost) price *= stage;
    for (int& price : IncomeCost) price *= stage;

    const size_t pens = manager ? manager->allPens.size() : 0;
    // Five pens need four upgrade prices and the next city's price, five entries in all.
    if (PowerUpCost.size() < pens)
        DN_WARN(
            "UIManager: PowerUpCost has %zu entries but there are %zu pens; it needs one per size upgrade "
            "and the next city's price last",
            PowerUpCost.size(), pens);
    if (StaminaCost.size() < 2 || IncomeCost.size() < 2)
        DN_WARN("UIManager: StaminaCost (%zu) and IncomeCost (%zu) need at least two entries for one upgrade",
                StaminaCost.size(), IncomeCost.size());

    // A new player sees the tap hand at once.
    if (data->TotalMoney() == 0.f && manager) manager->ClickHandCooldown = 0.f;

    InvokeRepeating(
        "MoneyTextUpdate", [this] { MoneyTextUpdate(); }, kRefreshPeriod, kRefreshPeriod);
    InvokeRepeating(
        "UpgradeTextUpdate", [this] { UpgradeTextUpdate(); }, kRefreshPeriod, kRefreshPeriod);
    InvokeRepeating(
        "IncrementalActivationCheck", [this] { IncrementalActivationCheck(); }, kRefreshPeriod,
        kRefreshPeriod);
    InvokeRepeating(
        "CanvasObjectsCheck", [this] { CanvasObjectsCheck(); }, kRefreshPeriod, kRefreshPeriod);
    // The first frame drawn shows the HUD filled in, not the template's placeholders until the first refresh.
    MoneyTextUpdate();
    // Depends on the scaling and the manager lookup above: without a manager the size upgrade
    // reads as closed.
    UpgradeTextUpdate();
    IncrementalActivationCheck();
}

// Counts down to the tap hand and dismisses the drag hand. The countdown lives in the run
// controller and is changed through a reference, so other code can restart it or, as Start does
// for a new player, run it out at once.
void UIManager::Update() {
    CameraManager* cameras = CameraManager::Instance();
    if (GameManager* run = manager.Get()) {
        float& cooldown = run->ClickHandCooldown;
        // Refilled on each frame away from the mining view, so the full delay starts again when
        // the player returns.
        if (cameras && cameras->cMCamEnum != CMCam::CMMining) cooldown = GameManager::kClickHandDelay;
        if (cooldown > 0.f) {
            cooldown -= time().deltaTime;
            SetActive(ClickHand, false);
        }
        // Tested again and not as an else, so the hand appears in the very frame in which the
        // countdown runs out.
        if (cooldown <= 0.f) SetActive(ClickHand, true);
    }

    dn::UISystem* ui = world().GetSystem<dn::UISystem>();
    dn::GameObject* dragHand = DragHand.Get();
    // A press while a parent of the hand is inactive does not dismiss it, as the player has not
    // seen it then.
    if (ui && ui->PointerPressedThisFrame() && dragHand && dragHand->activeInHierarchy())
        dragHand->SetActive(false);
}

void UIManager::MoneyTextUpdate() {
    SetText(TotalMoneyText, dn::FormatFixed(data->TotalMoney(), 1));
}

void UIManager::UpgradeTextUpdate() {
    SetPrice(PowerUpText, PowerUpPrice());
    SetPrice(StamineUpText, StaminaPrice());
    SetPrice(IncomeUpText, IncomePrice());
    const int* nextCity = NextCityPrice();
    // With an empty size table there is no next city price and the label is blanked.
    SetText(NextLevelText, nextCity ? dn::FormatInt(*nextCity) : std::string());
}

// Works in two modes. Until the first paid upgrade a button can be pressed only when its price can
// be paid. After that an open upgrade can always be pressed, and the look tells whether the press
// costs money or starts an ad.
void UIManager::IncrementalActivationCheck() {
    const float money = data->TotalMoney();
    const bool sizeOpen = PowerUpPrice() != nullptr;
    const bool sizeAffordable = CanPay(money, PowerUpPrice());
    const bool staminaAffordable = CanPay(money, StaminaPrice());
    const bool incomeAffordable = CanPay(money, IncomePrice());

    if (world().prefs().GetInt(kFirstUpdateKey) == 0) {
        // Keeps the button and its listed elements in the same state.
        auto follow = [](const dn::Ref<dn::Button>& button, const std::vector<dn::Ref<dn::Button>>& elements,
                         bool enabled) {
            SetInteractable(button, enabled);
            for (const auto& element : elements) SetInteractable(element, enabled);
        };
        follow(ButtonPower, PowerButtonElements, sizeAffordable);
        follow(ButtonStamina, StaminaButtonElements, staminaAffordable);
        follow(ButtonIncome, IncomeButtonElements, incomeAffordable);
        // Leaves before the pay and ad children are touched, so they stay as they were in this
        // mode.
        return;
    }

    // After the first paid upgrade every open upgrade can be pressed; child 2 says the press pays, child 3
    // that it starts a rewarded ad. A closed upgrade shows the pay look and cannot be pressed.
    const bool firstCity = world().activeSceneBuildIndex() == kFirstCityBuildIndex;
    SetInteractable(ButtonPower, sizeOpen);
    // sizeOpen is also false when the index lies outside the table, which is why the next-city
    // button asks AtLastPen separately. Nothing in this method hides that button again.
    if (sizeAffordable || !sizeOpen) {
        ButtonAdsActiveFalse(ButtonPower.Get(), 2, 3);
        dn::Button* nextLevel = ButtonNextLevel.Get();
        if (nextLevel && firstCity && AtLastPen()) nextLevel->gameObject().SetActive(true);
    } else {
        ButtonAdsActiveFalse(ButtonPower.Get(), 3, 2);
    }

    auto look = [](const dn::Ref<dn::Button>& button, bool open, bool affordable) {
        SetInteractable(button, open);
        if (affordable || !open)
            ButtonAdsActiveFalse(button.Get(), 2, 3);
        else
            ButtonAdsActiveFalse(button.Get(), 3, 2);
    };
    look(ButtonStamina, StaminaPrice() != nullptr, staminaAffordable);
    look(ButtonIncome, IncomePrice() != nullptr, incomeAffordable);

    // Only the look of the next-city button is set here, not whether it can be pressed.
    if (firstCity) {
        if (CanPay(money, NextCityPrice()))
            ButtonAdsActiveFalse(ButtonNextLevel.Get(), 2, 3);
        else
            ButtonAdsActiveFalse(ButtonNextLevel.Get(), 3, 2);
    }
}

// In a camera state other than city or mining both canvases stay as they are.
void UIManager::CanvasObjectsCheck() {
    CameraManager* cameras = CameraManager::Instance();
    if (!cameras) return;
    if (cameras->cMCamEnum == CMCam::CMCity)
        ActivateObjects(CityCanvasObjects, MiningCanvasObjects);
    else if (cameras->cMCamEnum == CMCam::CMMining)
        ActivateObjects(MiningCanvasObjects, CityCanvasObjects);
}

// Offers a free button only while its upgrade is open and too expensive, so it disappears as soon
// as the money suffices. The size button also needs a pen index from 0 to 3.
void UIManager::FreeButtonActivationCheck() {
    if (world().prefs().GetInt(kFirstUpdateKey) == 0) {
        SetActive(RWSizeUpButton, false);
        SetActive(RWStaminaButton, false);
        SetActive(RWIncomeButton, false);
        return;
    }
    const float money = data->TotalMoney();
    const int* size = PowerUpPrice();
    const int* stamina = StaminaPrice();
    const int* income = IncomePrice();
    SetActive(RWSizeUpButton, size && !CanPay(money, size) && data->PenIndex() < kFreeSizeUpPenLimit);
    SetActive(RWStaminaButton, stamina && !CanPay(money, stamina));
    SetActive(RWIncomeButton, income && !CanPay(money, income));
}

// The three upgrades, one row each. The paid press and the rewarded variant read the same row, so the
// kinds differ only where the table says. A paid stamina upgrade is not saved at once: it reaches the file
// with the run controller's periodic save.
const std::array<UIManager::UpgradeRule, 3>& UIManager::Upgrades() {
    static const std::array<UpgradeRule, 3> rows{{
        {UpgradeKind::Size, &UIManager::PowerUpPrice, &GameData::PowerUpIndex, GameEvent::OnPowerUp, true,
         true},
        {UpgradeKind::Stamina, &UIManager::StaminaPrice, &GameData::StaminaIndex, GameEvent::OnStaminaUp,
         false, false},
        {UpgradeKind::Income, &UIManager::IncomePrice, &GameData::IncomeIndex, std::nullopt, true, false},
    }};
    return rows;
}

const UIManager::UpgradeRule& UIManager::Rule(UpgradeKind kind) {
    // The kind's number is used directly as the row index, so the rows have to stand in the order
    // of the enum's values.
    return Upgrades()[size_t(kind)];
}

// Buys one level, or falls back to a rewarded ad when the money is short. With 120.5 in hand and a
// price of 100 the player keeps 20.5 and the level rises by one. A closed upgrade returns at once,
// without a save.
void UIManager::PaidUpgrade(UpgradeKind kind) {
    const UpgradeRule& row = Rule(kind);
    const int* price = (this->*row.price)();
    if (!price) return;
    if (data->TotalMoney() >= float(*price)) {
        MaybeAdBreak();
        // Raised before the money and the index change, so the handlers still see the old index.
        if (row.event) EventManager::Broadcast(*row.event);
        data->SetTotalMoney(data->TotalMoney() - float(*price));
        data->*row.level = dn::SaturatingAdd(data->*row.level, 1);
        // Moves IncrementalActivationCheck to its second mode from the next refresh on.
        world().prefs().SetInt(kFirstUpdateKey, 1);
    } else {
        RewardedUpgrade(kind);
    }
    // Reached after a payment and after a request for an ad alike.
    if (row.savesAfterPress) SaveManager::SaveData(*data);
}

// The reward may arrive after the upgrade closed (a gift, another press): the callback checks the price
// again, so an earned ad can never index past a table.
void UIManager::RewardedUpgrade(UpgradeKind kind) {
    // Grants a level without taking money, once the ad reports success. A closed upgrade asks for
    // no ad.
    const UpgradeRule& row = Rule(kind);
    if (!(this->*row.price)()) return;
    if (kit::AdsManager* ads = Ads()) {
        // The callback holds a reference that it checks on arrival, because this component may be
        // gone by the time the ad ends. The kind is captured instead of the row, and looked up
        // afresh.
        dn::Ref<UIManager> self(this);
        ads->ShowRewarded([self, kind](bool ok) {
            UIManager* ui = self.Get();
            const UpgradeRule& rule = Rule(kind);
            if (!ok || !ui || !(ui->*rule.price)()) return;
            // Same order as in a paid upgrade: handlers run before the level rises.
            if (rule.event) EventManager::Broadcast(*rule.event);
            ui->data->*rule.level = dn::SaturatingAdd(ui->data->*rule.level, 1);
            if (rule.savesOnReward) SaveManager::SaveData(*ui->data);
        });
    }
    // Saves the present state without waiting for the ad's result, and also when there is no ad
    // manager. A level granted later is saved by the callback if its row says so.
    SaveManager::SaveData(*data);
}

void UIManager::SizeUpButton() {
    PaidUpgrade(UpgradeKind::Size);
}

void UIManager::StaminaButton() {
    PaidUpgrade(UpgradeKind::Stamina);
}

void UIManager::IncomeButton() {
    PaidUpgrade(UpgradeKind::Income);
}

// This and the two below go straight to the ad, even when the player could pay.
void UIManager::RWSizeUp() {
    RewardedUpgrade(UpgradeKind::Size);
}

void UIManager::RWStamina() {
    RewardedUpgrade(UpgradeKind::Stamina);
}

void UIManager::RWIncome() {
    RewardedUpgrade(UpgradeKind::Income);
}

// Ignored until the run controller says the game is ready. The ad break comes first, then the
// event that OnCityView answers, and last the gift panel.
void UIManager::CityViewButton() {
    GameManager* run = manager.Get();
    if (!run || !run->GameReadyToStart()) return;
    MaybeAdBreak();
    EventManager::Broadcast(GameEvent::OnCityView);
    // Started on the reward component, so the routine belongs to that object and not to this one.
    if (DailyReward* reward = DailyReward::Instance()) reward->StartCoroutine(reward->PanelOpen());
}

void UIManager::MineViewButton() {}

void UIManager::BRVSetting() {
    kit::BVManager* kit = kit::BVManager::instance.Get();
    kit::SettingManager* settings = kit ? kit->settingManager.Get() : nullptr;
    if (!settings) {
        DN_WARN("UIManager: the publisher kit's settings panel is missing");
        return;
    }
    settings->Show();
}

void UIManager::ActivateObjects(const std::vector<dn::ObjectRef>& activeList,
                                const std::vector<dn::ObjectRef>& passiveList) {
    for (const auto& object : activeList) SetActive(object, true);
    // Hidden last, so an object in both lists ends up hidden.
    for (const auto& object : passiveList) SetActive(object, false);
}

// Shows one child and hides the other: 2 and 3 give the pay look, 3 and 2 the ad look. If either
// child is missing neither changes, so the button never shows half a switch.
void UIManager::ButtonAdsActiveFalse(dn::Button* button, int ActiveOneIndex, int PassiveOneIndex) {
    if (!button) return;
    dn::GameObject& o = button->gameObject();
    dn::GameObject* active = o.GetChild(ActiveOneIndex);
    dn::GameObject* passive = o.GetChild(PassiveOneIndex);
    if (!active || !passive) {
        DN_WARN("UIManager: the button \"%s\" needs children %d and %d for its two looks", o.name().c_str(),
                ActiveOneIndex, PassiveOneIndex);
        return;
    }
    active->SetActive(true);
    passive->SetActive(false);
}

// Shrinks the panel to nothing but leaves the object active, so PanelOpen only has to scale it up
// again.
void UIManager::OnDailyGift() {
    dn::GameObject* panel = DailyRewardPanel.Get();
    if (!panel) return;
    dn::TweenOptions options;
    options.ease = dn::Ease::InExpo;
    dn::ScaleTo(*panel, glm::vec3(0.f), kPanelCloseSeconds, options);
}

// The drag hand comes back on each visit to the city, the arrow only on the first. The flag stored
// here is also what TutorialArrow reads when the scene loads, to show the first arrow again after
// a relaunch.
void UIManager::OnCityView() {
    SetActive(DragHand, true);
    dn::KeyValueStore& prefs = world().prefs();
    if (prefs.GetInt(kFirstCityViewKey) != 0) return;
    prefs.SetInt(kFirstCityViewKey, 1);
    if (GameManager* run = manager.Get()) SetActive(run->TutorialArrow1, true);
}

// Closed at the last pen or when the index lies outside the table. Unlike OpenPrice it does not
// itself hold back the last entry, which is the next city's price; that rests on the pen check and
// on a table of matching length.
const int* UIManager::PowerUpPrice() const {
    if (AtLastPen()) return nullptr;
    const int index = data->PowerUpIndex;
    if (index < 0 || size_t(index) >= PowerUpCost.size()) return nullptr;
    return &PowerUpCost[size_t(index)];
}

const int* UIManager::StaminaPrice() const {
    return OpenPrice(StaminaCost, data->StaminaIndex);
}

const int* UIManager::IncomePrice() const {
    return OpenPrice(IncomeCost, data->IncomeIndex);
}

const int* UIManager::NextCityPrice() const {
    return PowerUpCost.empty() ? nullptr : &PowerUpCost.back();
}

// With five pens this holds from index 4 on. Without a run controller the count is 0 and an index
// of 0 already passes, which closes the size upgrade. The count is made an int first, since an
// unsigned 0 minus 1 would wrap.
bool UIManager::AtLastPen() const {
    const GameManager* run = manager.Get();
    const int pens = run ? int(run->allPens.size()) : 0;
    return data->PenIndex() >= pens - 1;
}

}  // namespace deepnib
