#pragma once
// The kit's ads: sets up the mediation SDK with the player's consent, keeps one interstitial and one rewarded
// ad loaded (reloading after every close or failure: at once, or after 2 s for a failed load), paces
// interstitials with a real-time pause, answers rewarded requests with yes or no, stands the game's time
// still (time scale 0) while a full-screen ad is on screen, and reports ad events and revenues.
//
// Interstitial pacing: the pause counts down in unscaled time from GetInterstitialDelay(), read when the
// interstitial part is set up and after each close; interstitials are allowed once it is <= 0, and only after
// the first refused request of the process.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Ref.h"
#include "platform/ads/AdMediation.h"
#include "platform/ui/Image.h"
#include "services/AdData.h"
#include "services/BaseManager.h"
#include "services/KitPorts.h"
#include "services/SessionData.h"

namespace kit {

enum class RewardedResetDelayOverride { NoOverride = 0, True = 1, False = 2 };

class AdsManager : public BaseManager, public AdStatus {
  public:
    static constexpr int kExecutionOrder = -10;
    static constexpr const char* kBannerPlacement = "MY_BANNER_PLACEMENT";
    static constexpr double kRevenuePoolThreshold = 0.0001;
    static constexpr float kLoadRetrySeconds = 2.f;
    static constexpr float kLoaderDegreesPerSecond = -270.f;
    static constexpr float kIntervalAfterInterstitial = 20.f;

    // Values of the build, from config/BVConfig.json.
    static const std::string& SDK_KEY();
    static const std::string& DATA_PRIVACY_URL();

    dn::Ref<dn::Image> iInterstitial;  // over the game while an interstitial waits for its delayed start
    dn::Ref<dn::Image> iLoader;        // a spinner
    dn::Ref<dn::Image> iBanner;        // the backdrop behind the banner, shown exactly while it is
    std::function<void(bool)> aRewarded;
    std::function<void()> aInterstitial;
    bool isConsentFlowShown = false;
    int consentFlowStatus = 0;
    float delayInterstitialOverride = -1.f;  // >= 0: used instead of BVConfig.InterstitialInterval
    RewardedResetDelayOverride rewardedResetDelayOverride = RewardedResetDelayOverride::NoOverride;

    bool rewardedVisible() const override { return rewardedVisible_; }
    bool interstitialVisible() const override { return interstitialVisible_; }
    bool ConsentFlowShown() const override { return isConsentFlowShown; }
    int ConsentFlowStatus() const override { return consentFlowStatus; }
    // Seconds before an interstitial may show; the game starts an ad break only at <= 0.
    float delayInterstitial() const { return _delayInterstitial; }

    // Shows an interstitial when allowed (IsInterstitial(force)); `action` runs after it is closed, or at
    // once when none is shown. `delai` >= 0 shows iInterstitial; > 0 delays the ad by that many seconds of
    // game time. The first refused request of the process only opens the gate for the later ones.
    bool ShowInterstitial(std::function<void()> action, float delai, bool force);
    // Shows a rewarded ad when one is ready: `action(true)` once it was watched to its end, `action(false)`
    // when it was closed early. With none ready, `action(false)` at once and false. A ready ad that fails to
    // display never calls back.
    bool ShowRewarded(std::function<void(bool)> action);
    // The privacy button: the consent screen where the consent dialog applies, else the privacy-policy page.
    void DisplayGDPR();
    // Hides or shows the banner; logs "[Ads] not init" when there is no banner.
    void HideBanner(bool hide);
    // The mediation SDK's debugging screen; logs when the SDK was never set up.
    void ShowMediationDebugger();

    const std::string& GetInterstitialKey() const;
    const std::string& GetRewardedKey() const;
    const std::string& GetBannerKey() const;
    bool IsInterstitial(bool force) const;
    bool IsRewardBasedVideo() const;
    float GetInterstitialDelay() const;

    // The ad information of a revenue report as the session keeps it.
    AdData OnAdRevenuePaidEvent(const std::string& adUnitId, const dn::AdInfo& adInfo) const;
    // The analytics SDK's "ad_impression", with revenues below 0.0001 pooled per format, network and country
    // (kept in the kit's store across launches) until their pool reaches 0.0001.
    void OnAdRevenuePaidEventAnalytics(const std::string& adUnitId, const dn::AdInfo& adInfo);

    // The mediation SDK in use; nullptr when no ad unit is configured.
    dn::AdMediation* mediation() const { return mediation_.get(); }
    // The kit root's mediation SDK, for the kit's screens; nullptr without a root or an SDK.
    static dn::AdMediation* RootMediation();
    bool canDisplayInterstitial() const { return _canDisplayInterstitial; }
    bool finishRewarded() const { return _finishRewarded; }
    bool hasDataPrivacy() const { return _hasDataPrivacy; }
    bool bannerHidden() const { return _bannerHide; }
    const std::map<std::string, double>& pooledRevenues() const { return pooledRevenues_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void InitMediation();
    void OnSdkInitializedEvent(const dn::SdkConfiguration& configuration);
    void InitConsent();
    void InitAds();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void CreateMediationBanner();
    void LoadInterstitial();
    void LoadRewardedAd();
    // Shows the interstitial now. (Named apart from the reserved spelling with a leading underscore.)
    void ShowInterstitialNow();
    void LoaderRotate();
    // Revenue handlers: the session's list of the format, and the analytics SDK's report.
    dn::AdHandler SessionRevenue(std::vector<AdData> SessionData::*list);
    dn::AdHandler AnalyticsRevenue();
    void OnFullScreenDisplayed();
    void OnFullScreenHidden();
    void SaveRevenuePool();
    static void SetShown(const dn::Ref<dn::Image>& image, bool shown);

    bool rewardedVisible_ = false;
    bool interstitialVisible_ = false;
    bool _finishRewarded = false;
    float _delayInterstitial = 0.f;
    bool _isEnableRewarded = false;
    bool _isEnableInterstitial = false;
    bool _isEnableBanner = false;
    bool _bannerHide = true;
    bool _hasDataPrivacy = false;
    bool _canDisplayInterstitial = false;
    dn::SdkConfiguration _sdkConfiguration;
    float _onDisplayTimeScale = 1.f;
    std::map<std::string, double> pooledRevenues_;
    std::unique_ptr<dn::AdMediation> mediation_;
};

}  // namespace kit
