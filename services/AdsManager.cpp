/*
 * Runs the kit's banner, interstitial and rewarded ads on one mediation object. Awake creates it
 * if at least one ad unit is configured; the rest of the set-up waits for the SDK's callback,
 * which applies consent and then hooks up each configured format. From there the formats live on
 * events: a full-screen ad stops game time while it is up, loads its successor when it closes and
 * then answers the caller's stored callback. Revenue events feed both the session's lists and a
 * stored pool of small amounts, which are logged once they add up. Update counts down the delay
 * that holds back unforced interstitials.
 */
#include "services/AdsManager.h"

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"
#include "platform/World.h"
#include "platform/ads/DemoAdNetwork.h"
#include "platform/store/Browser.h"
#include "services/BVDataManager.h"
#include "services/BVManager.h"
#include "services/GdprManager.h"
#include "services/RequestManager.h"

namespace kit {

namespace {

// An empty text becomes nullopt, which is how AdData marks a value the network did not give.
std::optional<std::string> Given(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// The getters below return references, so the fallback for a missing BVMANAGER must be an object
// that outlives the call.
const std::string kNone;

}  // namespace

const std::string& AdsManager::SDK_KEY() {
    return BVMANAGER ? BVMANAGER->bvConfig.sdkKey : kNone;
}

const std::string& AdsManager::DATA_PRIVACY_URL() {
    return BVMANAGER ? BVMANAGER->bvConfig.dataPrivacyUrl : kNone;
}

// The three unit getters need a live BVMANAGER, unlike the static getters above, which fall back
// to an empty text.
const std::string& AdsManager::GetInterstitialKey() const {
    return BVMANAGER->bvConfig.InterstitialUnit();
}

const std::string& AdsManager::GetRewardedKey() const {
    return BVMANAGER->bvConfig.RewardedUnit();
}

const std::string& AdsManager::GetBannerKey() const {
    return BVMANAGER->bvConfig.BannerUnit();
}

// Null without BVMANAGER, without a registered ads manager, or when no ad unit is configured, so
// callers must check the result.
dn::AdMediation* AdsManager::RootMediation() {
    AdsManager* ads = BVMANAGER ? BVMANAGER->adsManager.Get() : nullptr;
    return ads ? ads->mediation() : nullptr;
}

void AdsManager::SetShown(const dn::Ref<dn::Image>& image, bool shown) {
    if (dn::Image* i = image.Get()) i->gameObject().SetActive(shown);
}

// ---------------------------------------------------------------- set-up

void AdsManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->adsManager = this;
    SetShown(iBanner, false);
    SetShown(iInterstitial, false);
    // One configured unit is enough to go on. With none, mediation_ stays null and the format
    // flags are not set here, which is what the request methods rely on.
    if (GetInterstitialKey().empty() && GetRewardedKey().empty() && GetBannerKey().empty()) {
        BVConfig::LogWarning("[Ads] not init");
        return;
    }
    InitMediation();
}

void AdsManager::InitMediation() {
    mediation_ = dn::CreateAdMediation(world().contentDir());
    // The world gets a plain pointer while mediation_ keeps ownership, so OnDestroy has to take
    // the system out before it frees the object.
    world().AddSystem(mediation_.get());
    mediation_->SetSdkKey(SDK_KEY());
    RequestManager* requests = BVMANAGER->requestManager.Get();
    mediation_->SetUserId(requests ? requests->DeviceKey() : std::string());
    mediation_->SetVerboseLogging((BVMANAGER->bvConfig.activeLogs & BVConfig::kLogMediation) != 0);
    // Comes last, after the key, user id and log level are set; its callback carries the set-up
    // on.
    mediation_->Initialize([this](const dn::SdkConfiguration& c) { OnSdkInitializedEvent(c); });
}

void AdsManager::OnSdkInitializedEvent(const dn::SdkConfiguration& configuration) {
    // Kept because revenue reports and pool keys take their country code from it later.
    _sdkConfiguration = configuration;
    if (Attribution* mmp = BVMANAGER->attribution()) mmp->Init();
    if (configuration.consentDialogState == dn::ConsentDialogState::Applies) _hasDataPrivacy = true;
    // Consent goes to the SDK before InitAds, whose format set-up already requests the first ads.
    InitConsent();
    InitAds();
}

void AdsManager::InitConsent() {
    BVDataManager* data = BVMANAGER->dataManager.Get();
    // Without a data manager, or without a stored answer, consent counts as given; DisplayGDPR
    // calls this again once the player has answered.
    mediation_->SetHasUserConsent(data ? data->GetBool(BVDataManager::kGdprAds, true) : true);
    mediation_->SetIsAgeRestrictedUser(false);
}

void AdsManager::InitAds() {
    pooledRevenues_.clear();
    if (BVDataManager* data = BVMANAGER->dataManager.Get()) {
        const std::string stored = data->GetString(BVDataManager::kRevenuePool, "{}");
        // Parsing is told not to throw: broken text yields a discarded value, which is not an
        // object and so ends in the warning below with an empty pool.
        nlohmann::json pool = nlohmann::json::parse(stored, nullptr, false);
        if (pool.is_object()) {
            // Entries that are not numbers are skipped, and the rest of the pool is still used.
            for (auto it = pool.begin(); it != pool.end(); ++it)
                if (it->is_number()) pooledRevenues_[it.key()] = it->get<double>();
        } else {
            BVConfig::LogWarning("[Ads] the stored revenue pool is not a JSON object; starting an empty one");
        }
    }
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void AdsManager::InitializeBannerAds() {
    if (GetBannerKey().empty()) return;
    // Must be set before the HideBanner call below, which only warns and returns while it is
    // false.
    _isEnableBanner = true;
    CreateMediationBanner();
    dn::AdFormatEvents& e = mediation_->Events(dn::AdFormat::Banner);
    e.clicked.push_back([](const std::string&, const dn::AdInfo&) {
        if (AdReporting* a = BVMANAGER->adReporting()) a->BannerClick();
    });
    e.loaded.push_back([](const std::string&, const dn::AdInfo&) {
        if (AdReporting* a = BVMANAGER->adReporting()) a->BannerShow();
    });
    // Revenue has two independent handlers: this one adds to the session's banner list, the one
    // from AnalyticsRevenue goes through the pool.
    e.revenuePaid.push_back(SessionRevenue(&SessionData::ads_banner));
    if (BVMANAGER->bvConfig.BannerDisplayOnInit) HideBanner(false);
    e.revenuePaid.push_back(AnalyticsRevenue());
}

void AdsManager::CreateMediationBanner() {
    mediation_->CreateBanner(GetBannerKey(), dn::BannerPosition::BottomCenter);
    mediation_->SetBannerPlacement(GetBannerKey(), kBannerPlacement);
}

void AdsManager::InitializeInterstitialAds() {
    if (GetInterstitialKey().empty()) return;
    _isEnableInterstitial = true;
    // The delay starts at its full length, so the first unforced interstitial has to wait it out
    // too.
    _delayInterstitial = GetInterstitialDelay();
    dn::AdFormatEvents& e = mediation_->Events(dn::AdFormat::Interstitial);
    // A failed load is retried after kLoadRetrySeconds rather than at once, so being offline does
    // not turn into a tight loop of requests.
    e.loadFailed.push_back([this](const std::string&, const dn::AdError&) {
        Invoke(
            "LoadInterstitial", [this] { LoadInterstitial(); }, kLoadRetrySeconds);
    });
    // The ad that failed to show is replaced by a fresh load without waiting.
    e.displayFailed.push_back([this](const std::string&, const dn::AdError&) { LoadInterstitial(); });
    e.displayed.push_back([this](const std::string&, const dn::AdInfo&) {
        interstitialVisible_ = true;
        OnFullScreenDisplayed();
        if (AdReporting* a = BVMANAGER->adReporting()) a->InterstitialShow();
        if (BVDataManager* d = BVMANAGER->dataManager.Get()) d->IncrementInterstitialsNb();
    });
    // Game time is restored and the next load requested before the caller's callback runs. The
    // delay restarts last, so an override set inside the callback already counts.
    e.hidden.push_back([this](const std::string&, const dn::AdInfo&) {
        interstitialVisible_ = false;
        OnFullScreenHidden();
        LoadInterstitial();
        SetShown(iInterstitial, false);
        if (aInterstitial) aInterstitial();
        _delayInterstitial = GetInterstitialDelay();
    });
    e.clicked.push_back([](const std::string&, const dn::AdInfo&) {
        if (AdReporting* a = BVMANAGER->adReporting()) a->InterstitialClick();
    });
    e.revenuePaid.push_back(SessionRevenue(&SessionData::ads_interstitial));
    e.revenuePaid.push_back(AnalyticsRevenue());
    LoadInterstitial();
}

void AdsManager::InitializeRewardedAds() {
    if (GetRewardedKey().empty()) return;
    _isEnableRewarded = true;
    dn::AdFormatEvents& e = mediation_->Events(dn::AdFormat::Rewarded);
    e.loadFailed.push_back([this](const std::string&, const dn::AdError&) {
        Invoke(
            "LoadRewardedAd", [this] { LoadRewardedAd(); }, kLoadRetrySeconds);
    });
    e.displayFailed.push_back([this](const std::string&, const dn::AdError&) { LoadRewardedAd(); });
    e.displayed.push_back([this](const std::string&, const dn::AdInfo&) {
        rewardedVisible_ = true;
        OnFullScreenDisplayed();
        if (AdReporting* a = BVMANAGER->adReporting()) a->RewardedShow();
        if (BVDataManager* d = BVMANAGER->dataManager.Get()) d->IncrementRewardedsNb();
    });
    // Only notes the reward; the caller hears of it when the ad closes, so the reward has to
    // arrive before the hidden event.
    e.receivedReward.push_back([this](const std::string&, const dn::AdInfo&) { _finishRewarded = true; });
    e.hidden.push_back([this](const std::string&, const dn::AdInfo&) {
        rewardedVisible_ = false;
        OnFullScreenHidden();
        LoadRewardedAd();
        if (aRewarded) aRewarded(_finishRewarded);
        // Either the config or the override makes a watched rewarded ad push the next unforced
        // interstitial back by a full delay.
        if (BVMANAGER->bvConfig.rewardedResetDelay ||
            rewardedResetDelayOverride == RewardedResetDelayOverride::True)
            _delayInterstitial = GetInterstitialDelay();
    });
    e.clicked.push_back([](const std::string&, const dn::AdInfo&) {
        if (AdReporting* a = BVMANAGER->adReporting()) a->RewardedClick();
    });
    e.revenuePaid.push_back(SessionRevenue(&SessionData::ads_rewarded));
    e.revenuePaid.push_back(AnalyticsRevenue());
    LoadRewardedAd();
}

void AdsManager::LoadInterstitial() {
    mediation_->LoadInterstitial(GetInterstitialKey());
}

void AdsManager::LoadRewardedAd() {
    mediation_->LoadRewarded(GetRewardedKey());
}

// Saves the current scale rather than assuming 1, so a game that was already paused or slowed
// returns to that state. Displayed and hidden must alternate: a second display before the hide
// would save 0 and the game would stay stopped.
void AdsManager::OnFullScreenDisplayed() {
    _onDisplayTimeScale = time().timeScale;
    world().SetTimeScale(0.f);
}

void AdsManager::OnFullScreenHidden() {
    world().SetTimeScale(_onDisplayTimeScale);
}

// ---------------------------------------------------------------- requests

float AdsManager::GetInterstitialDelay() const {
    // Zero is a valid override and means no delay; only a negative one falls back to the
    // configured interval.
    return delayInterstitialOverride >= 0.f ? delayInterstitialOverride
                                            : BVMANAGER->bvConfig.InterstitialInterval;
}

// force skips the delay alone; the other three conditions still hold. The enable flag is tested
// before mediation_ is used, since without ad units there is no mediation to ask.
bool AdsManager::IsInterstitial(bool force) const {
    return _canDisplayInterstitial && _isEnableInterstitial && (_delayInterstitial <= 0.f || force) &&
           mediation_->IsInterstitialReady(GetInterstitialKey());
}

// True means an ad is on its way and action waits for its hidden event; false means action has
// already run. A negative delai shows the ad at once without the iInterstitial image, 0 at once
// with it, and 2 puts the image up and shows the ad 2 s later.
bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    if (IsInterstitial(force)) {
        SetShown(iInterstitial, delai >= 0.f);
        aInterstitial = std::move(action);
        if (delai <= 0.f)
            ShowInterstitialNow();
        else
            Invoke(
                "ShowInterstitialNow", [this] { ShowInterstitialNow(); }, delai);
        return true;
    }
    // A refusal opens the gate that IsInterstitial tests, so a request made while the gate is shut
    // fails but lets later ones through.
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
}

void AdsManager::ShowInterstitialNow() {
    mediation_->ShowInterstitial(GetInterstitialKey());
    prefs().SetInt("AdsOpened", 1);
    // Changes the running config, so the hidden handler, which reads the interval afterwards,
    // already restarts the delay with this value unless an override is set.
    BVMANAGER->bvConfig.InterstitialInterval = kIntervalAfterInterstitial;
}

bool AdsManager::IsRewardBasedVideo() const {
    return _isEnableRewarded && mediation_->IsRewardedReady(GetRewardedKey());
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    // Stored before the readiness test because both outcomes answer through it: the hidden handler
    // with the reward flag, the refusal below with false.
    aRewarded = std::move(action);
    if (IsRewardBasedVideo()) {
        // Clears the previous ad's reward, which would otherwise count for this one if the player
        // closes it early.
        _finishRewarded = false;
        mediation_->ShowRewarded(GetRewardedKey());
        return true;
    }
    if (aRewarded) aRewarded(false);
    return false;
}

void AdsManager::HideBanner(bool hide) {
    if (!_isEnableBanner) {
        BVConfig::LogWarning("[Ads] not init");
        return;
    }
    // Remembered so that DisplayGDPR can tell whether the banner was up and has to come back.
    _bannerHide = hide;
    if (hide)
        mediation_->HideBanner(GetBannerKey());
    else
        mediation_->ShowBanner(GetBannerKey());
    SetShown(iBanner, !hide);
}

void AdsManager::DisplayGDPR() {
    // Where the SDK did not report that the consent dialog applies, the player gets the privacy
    // page instead of the consent screen.
    if (!_hasDataPrivacy) {
        dn::OpenUrl(DATA_PRIVACY_URL());
        return;
    }
    const bool bannerWasShown = _isEnableBanner && !_bannerHide;
    if (bannerWasShown) HideBanner(true);
    GdprManager* gdpr = BVMANAGER->gdprManager.Get();
    if (!gdpr) {
        BVConfig::LogWarning("[Ads] the kit's template has no GdprManager; the consent screen cannot open");
        return;
    }
    // Runs when the consent screen reports back: the stored answer is read again and passed to the
    // SDK, and a banner that was up before is shown again.
    gdpr->Show([this, bannerWasShown] {
        InitConsent();
        if (bannerWasShown) {
            HideBanner(true);
            HideBanner(false);
        }
    });
}

void AdsManager::ShowMediationDebugger() {
    if (!mediation_) {
        BVConfig::LogWarning("[Ads] not init: no ad unit is configured, so there is no debugging screen");
        return;
    }
    mediation_->ShowDebugger();
}

// ---------------------------------------------------------------- revenue

AdData AdsManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const dn::AdInfo& adInfo) const {
    AdData d;
    d.revenue = float(adInfo.revenue);
    d.country_code = Given(_sdkConfiguration.countryCode);
    d.network_name = Given(adInfo.networkName);
    // The ad's own unit id wins; the event's id stands in when that is empty.
    d.ad_unit_id = Given(adInfo.adUnitId.empty() ? adUnitId : adInfo.adUnitId);
    d.network_placement = Given(adInfo.networkPlacement);
    d.placement = Given(adInfo.placement);
    d.creative_id = Given(adInfo.creativeId);
    return d;
}

// Collects small amounts per format, network and country and logs them as one event when they
// reach kRevenuePoolThreshold. If that were 0.01, a first 0.006 would be stored and nothing
// logged; a further 0.005 makes 0.011, which is logged whole, and the entry is dropped.
void AdsManager::OnAdRevenuePaidEventAnalytics(const std::string& adUnitId, const dn::AdInfo& adInfo) {
    const std::string key = adInfo.adFormat + adInfo.networkName + _sdkConfiguration.countryCode;
    double value = adInfo.revenue;
    if (auto it = pooledRevenues_.find(key); it != pooledRevenues_.end()) {
        value += it->second;
        if (value < kRevenuePoolThreshold) {
            it->second = value;
            // Saved at each change, so amounts still below the threshold survive a restart.
            SaveRevenuePool();
            return;
        }
        // The logged value includes the pooled part, so the entry goes and the next amount starts
        // from nothing.
        pooledRevenues_.erase(it);
    } else if (value < kRevenuePoolThreshold) {
        pooledRevenues_[key] = value;
        SaveRevenuePool();
        return;
    }
    BVMANAGER->analyticsSdk().LogEvent("ad_impression", {{"ad_platform", std::string(kMediationName)},
                                                         {"ad_source", adInfo.networkName},
                                                         {"ad_unit_name", adUnitId},
                                                         {"ad_format", adInfo.adFormat},
                                                         {"value", value},
                                                         {"currency", std::string("USD")}});
    // Stores the pool without the entry just logged, or the next start would load and count it
    // again.
    SaveRevenuePool();
}

dn::AdHandler AdsManager::SessionRevenue(std::vector<AdData> SessionData::*list) {
    // The reporter and its session are looked up when the event fires, not when the handler is
    // built; list only says which of the session's vectors receives the record.
    return [this, list](const std::string& unit, const dn::AdInfo& info) {
        if (AdReporting* a = BVMANAGER->adReporting())
            (a->GetSession().*list).push_back(OnAdRevenuePaidEvent(unit, info));
    };
}

dn::AdHandler AdsManager::AnalyticsRevenue() {
    return [this](const std::string& unit, const dn::AdInfo& info) {
        OnAdRevenuePaidEventAnalytics(unit, info);
    };
}

void AdsManager::SaveRevenuePool() {
    BVDataManager* data = BVMANAGER->dataManager.Get();
    if (!data) return;
    nlohmann::json pool = nlohmann::json::object();
    for (const auto& [key, amount] : pooledRevenues_) pool[key] = amount;
    // The keys contain network names from outside; with the replace handler invalid UTF-8 is
    // substituted, where the default would throw.
    data->SetString(BVDataManager::kRevenuePool,
                    pool.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// ---------------------------------------------------------------- frame

void AdsManager::LoaderRotate() {
    dn::Image* loader = iLoader.Get();
    if (!loader || !loader->gameObject().activeInHierarchy()) return;
    // Scaling by the frame time keeps the speed the same at any frame rate.
    loader->transform().Rotate({0.f, 0.f, 1.f}, kLoaderDegreesPerSecond * time().deltaTime);
}

void AdsManager::Update() {
    LoaderRotate();
    // Unscaled time, so the delay also runs down while the game is paused with a time scale of 0.
    // It stops at the first value at or below zero, which is why the checks compare with <= 0.
    if (_delayInterstitial > 0.f) _delayInterstitial -= time().unscaledDeltaTime;
}

void AdsManager::OnDestroy() {
    if (mediation_) {
        // Taken out of the world first, since the world would otherwise keep a pointer to a freed
        // system.
        world().RemoveSystem(mediation_.get());
        mediation_.reset();
    }
    if (BVMANAGER && BVMANAGER->adsManager == this) BVMANAGER->adsManager = nullptr;
}

}  // namespace kit
