/*
 * Connects the settings panel's buttons to their actions and keeps its texts and images current.
 * Awake registers the panel with BVMANAGER, hides the language button and writes the version text;
 * Start then decides whether the language button appears and adds the other listeners. The haptics
 * switch works through the store: HapticChange writes the flag and the repeating VibrationImage
 * reads it back, so the image also follows a change made elsewhere.
 */
#include "services/SettingManager.h"

#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "platform/World.h"
#include "services/ABTestingManager.h"
#include "services/AdsManager.h"
#include "services/BVManager.h"
#include "services/I18nManager.h"

namespace kit {

void SettingManager::Show() {
    if (dn::GameObject* panel = content.Get()) panel->SetActive(true);
}

void SettingManager::Hide() {
    if (dn::GameObject* panel = content.Get()) panel->SetActive(false);
}

void SettingManager::HapticChange() {
    dn::KeyValueStore& prefs = world().prefs();
    // The flag means "off", so on a fresh store the first tap reads 0, writes 1 and turns haptics
    // off.
    prefs.SetInt(kHapticKey, prefs.GetInt(kHapticKey) == 0 ? 1 : 0);
}

void SettingManager::VibrationImage() {
    if (dn::Image* image = bHaptic.Get())
        image->sprite = world().prefs().GetInt(kHapticKey) != 0 ? HapticOff : HapticOn;
}

void SettingManager::OnVersionTap() {
    // Unscaled time keeps the double tap working while the time scale is 0. Taps at 10.0 s and
    // 10.2 s open the screen; taps at 10.0 s and 10.4 s do not.
    const float now = float(time().unscaledTime);
    if (now - _versionLastClick < kDoubleTapSeconds && BVMANAGER && BVMANAGER->adsManager)
        BVMANAGER->adsManager->ShowMediationDebugger();
    _versionLastClick = now;
}

void SettingManager::RefreshLanguageImage() {
    I18nManager* i18n = BVMANAGER ? BVMANAGER->i18nManager.Get() : nullptr;
    dn::Button* lang = bLang.Get();
    if (!i18n || !lang) return;
    if (auto* image = lang->gameObject().GetComponent<dn::Image>()) image->sprite = i18n->GetCurrentStrite();
}

void SettingManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->settingManager = this;
    if (dn::Button* lang = bLang.Get()) lang->gameObject().SetActive(false);
    if (dn::Text* version = tVersion.Get()) {
        version->text =
            dn::Strings::Format("settings.version", {BVMANAGER->bvConfig.appVersion, BVConfig::VERSION});
        const std::string group =
            BVMANAGER->abTestingManager ? BVMANAGER->abTestingManager->GetPlayerSample() : std::string();
        if (!group.empty()) version->text += " (" + group + ")";
    }
    if (dn::Button* version = bVersion.Get()) version->onClick.AddListener([this] { OnVersionTap(); }, this);
}

void SettingManager::Start() {
    I18nManager* i18n = BVMANAGER ? BVMANAGER->i18nManager.Get() : nullptr;
    // With a single language the button stays hidden, as Awake left it, and gets no listener.
    if (dn::Button* lang = bLang.Get(); lang && i18n && i18n->LanguageCount() > 1) {
        lang->gameObject().SetActive(true);
        RefreshLanguageImage();
        lang->onClick.AddListener(
            [this] {
                // The manager is looked up again at each tap, since it may be gone by then. The
                // language changes first, so that the refresh picks up the new sprite.
                if (BVMANAGER && BVMANAGER->i18nManager) BVMANAGER->i18nManager->NextLanguages();
                RefreshLanguageImage();
            },
            this);
    }
    if (dn::GameObject* buttons = panelBts.Get()) buttons->SetActive(true);
    for (dn::Button* close : {bClose.Get(), bCloseBlackBG.Get()})
        if (close) close->onClick.AddListener([this] { Hide(); }, this);
    if (dn::Button* privacy = bDataPrivacy.Get())
        privacy->onClick.AddListener(
            [] {
                if (BVMANAGER && BVMANAGER->adsManager) BVMANAGER->adsManager->DisplayGDPR();
            },
            this);
    InvokeRepeating(
        "VibrationImage", [this] { VibrationImage(); }, kHapticImagePeriod, kHapticImagePeriod);
}

void SettingManager::OnDestroy() {
    // A copy that Awake turned away must not clear the registered panel's pointer.
    if (BVMANAGER && BVMANAGER->settingManager == this) BVMANAGER->settingManager = nullptr;
}

}  // namespace kit
