/*
 * Gives the content registry a name for each kit component, with member pointers to the fields
 * content can fill and the methods it can bind. A Register call starts an entry, and the Field and
 * Method calls chained to it add to that same entry. The strings are the link to content: a C++
 * member can be renamed freely while its string stays, but changing a string cuts off content that
 * still uses the old one. The compiler checks the member pointers, not the strings. No component
 * is created here.
 */
#include "services/ServiceComponents.h"

#include "platform/ComponentRegistry.h"
#include "services/ABTestingManager.h"
#include "services/AdBreak.h"
#include "services/AdOverlay.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AppReview.h"
#include "services/BVDataManager.h"
#include "services/BVManager.h"
#include "services/GdprManager.h"
#include "services/I18nManager.h"
#include "services/MediationDebugScreen.h"
#include "services/MmpManager.h"
#include "services/NoInternetManager.h"
#include "services/RequestManager.h"
#include "services/ReviewPrompt.h"
#include "services/SettingManager.h"
#include "services/SpotlightPanel.h"
#include "services/TriggerAnimator.h"

namespace kit {

void RegisterServiceComponents(dn::ComponentRegistry& registry) {
    // An entry with nothing chained to it offers content only the component's name. A field added
    // to such a class stays unknown to content until it is chained here.
    registry.Register<BVManager>("BVManager");
    registry.Register<SpotlightPanel>("SpotlightPanel");
    registry.Register<BVDataManager>("BVDataManager");
    registry.Register<RequestManager>("RequestManager");
    registry.Register<AnalyticsManager>("AnalyticsManager");
    registry.Register<MmpManager>("MmpManager");
    registry.Register<ABTestingManager>("ABTestingManager");
    registry.Register<I18nManager>("I18nManager").Method("NextLanguages", &I18nManager::NextLanguages);
    registry.Register<GdprManager>("GdprManager")
        .Field("content", &GdprManager::content)
        .Method("Accept", &GdprManager::Accept)
        .Method("Decline", &GdprManager::Decline);
    registry.Register<NoInternetManager>("NoInternetManager")
        .Field("overlay", &NoInternetManager::overlay)
        .Method("CheckInternet", &NoInternetManager::CheckInternet);
    // ReviewPrompt adds no click listeners of its own, so its two buttons depend on these names:
    // Rate closes the prompt with 5 stars, NotNow with 0.
    registry.Register<ReviewPrompt>("ReviewPrompt")
        .Field("panel", &ReviewPrompt::panel)
        .Method("Rate", &ReviewPrompt::Rate)
        .Method("NotNow", &ReviewPrompt::NotNow);
    registry.Register<AdsManager>("AdsManager")
        .Field("iInterstitial", &AdsManager::iInterstitial)
        .Field("iLoader", &AdsManager::iLoader)
        .Field("iBanner", &AdsManager::iBanner)
        .Field("isConsentFlowShown", &AdsManager::isConsentFlowShown)
        .Field("consentFlowStatus", &AdsManager::consentFlowStatus)
        .Field("delayInterstitialOverride", &AdsManager::delayInterstitialOverride)
        .Field("rewardedResetDelayOverride", &AdsManager::rewardedResetDelayOverride)
        .Method("DisplayGDPR", &AdsManager::DisplayGDPR)
        .Method("ShowMediationDebugger", &AdsManager::ShowMediationDebugger);
    // The close, privacy, language and version buttons are only fields, because SettingManager
    // adds their listeners in code. The haptics switch is bound from content instead, so
    // HapticChange has to be registered as a method.
    registry.Register<SettingManager>("SettingManager")
        .Field("content", &SettingManager::content)
        .Field("bClose", &SettingManager::bClose)
        .Field("bCloseBlackBG", &SettingManager::bCloseBlackBG)
        .Field("bDataPrivacy", &SettingManager::bDataPrivacy)
        .Field("panelBts", &SettingManager::panelBts)
        .Field("bLang", &SettingManager::bLang)
        .Field("tVersion", &SettingManager::tVersion)
        .Field("bVersion", &SettingManager::bVersion)
        .Field("bHaptic", &SettingManager::bHaptic)
        .Field("HapticOn", &SettingManager::HapticOn)
        .Field("HapticOff", &SettingManager::HapticOff)
        .Method("Show", &SettingManager::Show)
        .Method("Hide", &SettingManager::Hide)
        .Method("HapticChange", &SettingManager::HapticChange);
    registry.Register<AdOverlay>("AdOverlay")
        .Field("panel", &AdOverlay::panel)
        .Field("title", &AdOverlay::title)
        .Field("countdown", &AdOverlay::countdown)
        .Field("progress", &AdOverlay::progress)
        .Method("Close", &AdOverlay::Close)
        .Method("Click", &AdOverlay::Click);
    registry.Register<MediationDebugScreen>("MediationDebugScreen")
        .Field("panel", &MediationDebugScreen::panel)
        .Field("units", &MediationDebugScreen::units)
        .Method("Close", &MediationDebugScreen::Close);
    // The two lists are matched by index: with two triggers and one scale, the second trigger has
    // no state, and SetTrigger logs a warning instead of tweening.
    registry.Register<TriggerAnimator>("TriggerAnimator")
        .Field("triggers", &TriggerAnimator::triggers)
        .Field("scales", &TriggerAnimator::scales)
        .Field("duration", &TriggerAnimator::duration);
    registry.Register<AdBreak>("AdBreak")
        .Field("timerText", &AdBreak::timerText)
        .Field("image", &AdBreak::image)
        .Method("AdsShow", &AdBreak::AdsShow);
    registry.Register<AppReview>("AppReview").Method("CallReview", &AppReview::CallReview);
}

}  // namespace kit
