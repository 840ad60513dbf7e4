/*
 * Maps the names used in scene content to the HUD classes and their members, one Register chain
 * per component. Field entries carry authored references and tuning values, and Method entries the
 * calls a button can be bound to. Members that a component works out for itself at run time, such
 * as PenSlider's manager or SiteHint's shown_, stay out of the lists. No chain uses the result of
 * another.
 */
#include "game/hud/HudComponents.h"
#include "game/hud/CrashBanner.h"
#include "game/hud/UpgradeCard.h"

#include "game/hud/BuildCelebration.h"
#include "game/hud/CityView.h"
#include "game/hud/CoinFlight.h"
#include "game/hud/DailyReward.h"
#include "game/hud/Incrementals.h"
#include "game/hud/MoneyUI.h"
#include "game/hud/PenSlider.h"
#include "game/hud/SiteHint.h"
#include "game/hud/TutorialArrow.h"
#include "game/hud/UIManager.h"
#include "platform/camera/Camera.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace deepnib {

// Content refers to the quoted string, not to the C++ identifier. A member can be renamed freely
// while its string stays, but changing a string cuts off the content that still uses the old one.
void RegisterHudComponents(dn::ComponentRegistry& registry) {
    // The three Cost tables are indexed by upgrade level. UIManager::Start multiplies the stamina
    // and income tables by the city stage, so content holds their stage 1 prices. PowerUpCost is
    // not scaled, and its last entry is the price of the next city.
    registry.Register<UIManager>("UIManager")
        .Field("TotalMoneyText", &UIManager::TotalMoneyText)
        .Field("PowerUpText", &UIManager::PowerUpText)
        .Field("StamineUpText", &UIManager::StamineUpText)
        .Field("IncomeUpText", &UIManager::IncomeUpText)
        .Field("NextLevelText", &UIManager::NextLevelText)
        .Field("ButtonPower", &UIManager::ButtonPower)
        .Field("ButtonStamina", &UIManager::ButtonStamina)
        .Field("ButtonIncome", &UIManager::ButtonIncome)
        .Field("ButtonNextLevel", &UIManager::ButtonNextLevel)
        .Field("PowerUpCost", &UIManager::PowerUpCost)
        .Field("StaminaCost", &UIManager::StaminaCost)
        .Field("IncomeCost", &UIManager::IncomeCost)
        .Field("MiningCanvasObjects", &UIManager::MiningCanvasObjects)
        .Field("CityCanvasObjects", &UIManager::CityCanvasObjects)
        .Field("PowerButtonElements", &UIManager::PowerButtonElements)
        .Field("StaminaButtonElements", &UIManager::StaminaButtonElements)
        .Field("IncomeButtonElements", &UIManager::IncomeButtonElements)
        .Field("ClickHand", &UIManager::ClickHand)
        .Field("DragHand", &UIManager::DragHand)
        .Field("DailyRewardPanel", &UIManager::DailyRewardPanel)
        .Field("CitySlider", &UIManager::CitySlider)
        .Field("RWSizeUpButton", &UIManager::RWSizeUpButton)
        .Field("RWStaminaButton", &UIManager::RWStaminaButton)
        .Field("RWIncomeButton", &UIManager::RWIncomeButton)
        .Method("SizeUpButton", &UIManager::SizeUpButton)
        .Method("StaminaButton", &UIManager::StaminaButton)
        .Method("IncomeButton", &UIManager::IncomeButton)
        .Method("RWSizeUp", &UIManager::RWSizeUp)
        .Method("RWStamina", &UIManager::RWStamina)
        .Method("RWIncome", &UIManager::RWIncome)
        .Method("CityViewButton", &UIManager::CityViewButton)
        .Method("MineViewButton", &UIManager::MineViewButton)
        .Method("BRVSetting", &UIManager::BRVSetting)
        .Method("FreeButtonActivationCheck", &UIManager::FreeButtonActivationCheck);
    // RewardButtons has to be listed in gift order, because the position in the list is what ties
    // a button to its gift. PanelStart is bindable in place of PanelOpen, which returns a routine
    // that still has to be started on a component.
    registry.Register<DailyReward>("DailyReward")
        .Field("RewardButtons", &DailyReward::RewardButtons)
        .Field("claimButton", &DailyReward::claimButton)
        .Field("coins", &DailyReward::coins)
        .Field("claimSound", &DailyReward::claimSound)
        .Field("claimClip", &DailyReward::claimClip)
        .Field("claimCoins", &DailyReward::claimCoins)
        .Method("PanelStart", &DailyReward::PanelStart)
        .Method("GetGift", &DailyReward::GetGift)
        .Method("ExitButton", &DailyReward::ExitButton);
    // The daily gift's payoff refers to one of these through DailyReward::coins.
    registry.Register<CoinFlight>("CoinFlight")
        .Field("target", &CoinFlight::target)
        .Field("counter", &CoinFlight::counter)
        .Field("flightSeconds", &CoinFlight::flightSeconds)
        .Field("interval", &CoinFlight::interval)
        .Field("treasureCoins", &CoinFlight::treasureCoins)
        .Field("pop", &CoinFlight::pop)
        .Field("popSeconds", &CoinFlight::popSeconds);
    registry.Register<CrashBanner>("CrashBanner")
        .Field("banner", &CrashBanner::banner)
        .Field("flash", &CrashBanner::flash)
        .Field("overheated", &CrashBanner::overheated)
        .Field("obsidian", &CrashBanner::obsidian)
        .Field("bannerSeconds", &CrashBanner::bannerSeconds)
        .Field("flashSeconds", &CrashBanner::flashSeconds)
        .Field("flashAlpha", &CrashBanner::flashAlpha);
    registry.Register<UpgradeCard>("UpgradeCard")
        .Field("stat", &UpgradeCard::stat)
        .Field("price", &UpgradeCard::price)
        .Field("hint", &UpgradeCard::hint)
        .Field("coin", &UpgradeCard::coin)
        .Field("card", &UpgradeCard::card)
        .Field("levelUpSeconds", &UpgradeCard::levelUpSeconds);
    // mainCam is not a content field because MoneyUI::Start overwrites it with the scene's main
    // camera.
    registry.Register<MoneyUI>("MoneyUI")
        .Field("iconTransform", &MoneyUI::iconTransform)
        .Method("FullSource", &MoneyUI::FullSource);
    // Nothing to author here: the component looks up the Button and the ShineEffect on its own
    // object, and its timings are constants in the source.
    registry.Register<Incrementals>("Incrementals");
    // The value selects which pair of stored progress flags the arrow follows; an arrow that
    // leaves it unset behaves as Arrow1.
    registry.Register<TutorialArrow>("TutorialArrow")
        .Field("tutorialArrowEnum", &TutorialArrow::tutorialArrowEnum);
    // The run controller is found in Start, so only the image to fill comes from content.
    registry.Register<PenSlider>("PenSlider").Field("fillImage", &PenSlider::fillImage);
    registry.Register<CityView>("CityView");
    // icons and counts are parallel lists: counts[i] is the text for icons[i]. chips is indexed by
    // material kind instead, so its order has to follow the kind numbers and not the places on the
    // screen.
    registry.Register<SiteHint>("SiteHint")
        .Field("panel", &SiteHint::panel)
        .Field("title", &SiteHint::title)
        .Field("icons", &SiteHint::icons)
        .Field("counts", &SiteHint::counts)
        .Field("chips", &SiteHint::chips)
        .Field("needsKey", &SiteHint::needsKey)
        .Field("shortKey", &SiteHint::shortKey)
        .Field("countKey", &SiteHint::countKey)
        .Field("shortColor", &SiteHint::shortColor)
        .Field("popSeconds", &SiteHint::popSeconds);
    registry.Register<BuildCelebration>("BuildCelebration")
        .Field("panel", &BuildCelebration::panel)
        .Field("value", &BuildCelebration::value)
        .Field("coins", &BuildCelebration::coins)
        .Field("sound", &BuildCelebration::sound)
        .Field("clip", &BuildCelebration::clip)
        .Field("burstCoins", &BuildCelebration::burstCoins)
        .Field("seconds", &BuildCelebration::seconds);
}

}  // namespace deepnib
