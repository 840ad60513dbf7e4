#pragma once
// The built-in ad network: behaves like a real mediation SDK without leaving the machine.
// - Initialisation succeeds only with the SDK key of its settings file (config/DemoAdNetwork.json), and
//   reports its configured country and consent-dialog state after a short latency.
// - Loads complete after a latency. Fill follows the process-wide DemoAdModes: "fill" fills, "nofill"
//   fails the load, "fail" fills but the show then fails to display, "none" is a network out of reach:
//   initialisation, loads and banner impressions wait (without a callback) until another mode is set.
// - A full-screen ad is an overlay that closes by itself after `adSeconds` of real (unscaled) time; in the
//   "early" watch mode it closes after `earlyCloseSeconds` instead. A rewarded ad grants its reward only when
//   it ran to its end, just before it closes. Each impression reports a revenue paid.
// - A shown banner reports an impression after the load latency and again at every refresh.
// - Every full-screen ad shown is recorded as Trace "ad", "interstitial" | "rewarded", [adUnitId, network,
//   revenue].
// Times run on the World's unscaled frame time, so headless runs are exact.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdMediation.h"

namespace dn {

enum class AdFillMode { Fill, NoFill, Fail, None };
enum class AdWatchMode { Full, Early };

// How the demo network answers, for the whole process, so a script or a test can change it at any time,
// also before a network exists. A load reads the fill mode when it completes, a show when it starts; a
// full-screen ad reads the watch mode on every frame it is on screen.
class DemoAdModes {
  public:
    static void SetFill(AdFillMode mode);
    static AdFillMode Fill();
    static void SetWatch(AdWatchMode mode);
    static AdWatchMode Watch();
    static void Reset();  // fill, full
};
bool ParseAdFillMode(std::string_view text, AdFillMode& out);    // "fill", "nofill", "fail", "none"
bool ParseAdWatchMode(std::string_view text, AdWatchMode& out);  // "full", "early"

struct DemoAdConfig {
    std::string sdkKey;  // the key the network accepts; never logged
    std::string networkName = "DemoNet";
    std::string countryCode = "FR";
    int consentDialogState = 1;  // ConsentDialogState
    float initSeconds = 0.2f;
    float loadSeconds = 0.5f;
    float adSeconds = 5.f;
    float earlyCloseSeconds = 2.f;
    float bannerRefreshSeconds = 30.f;
    double interstitialRevenue = 0.012;
    double rewardedRevenue = 0.025;
    double bannerRevenue = 0.00004;
};

// Reads <contentDir>/config/DemoAdNetwork.json over the defaults. False with `error` naming the file and the
// setting on a fault; `out` then holds what could be read.
bool LoadDemoAdConfig(const std::string& contentDir, DemoAdConfig& out, std::string& error);

class DemoAdNetwork : public AdMediation {
  public:
    explicit DemoAdNetwork(DemoAdConfig config);

    void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void SetVerboseLogging(bool verbose) override { verbose_ = verbose; }
    void Initialize(std::function<void(const SdkConfiguration&)> onInitialized) override;
    bool IsInitialized() const override { return initialized_; }
    void SetHasUserConsent(bool consent) override;
    void SetIsAgeRestrictedUser(bool restricted) override { ageRestricted_ = restricted; }

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override { Load(adUnitId, AdFormat::Interstitial); }
    bool IsInterstitialReady(const std::string& adUnitId) const override {
        return IsReady(adUnitId, AdFormat::Interstitial);
    }
    void ShowInterstitial(const std::string& adUnitId) override { Show(adUnitId, AdFormat::Interstitial); }
    void LoadRewarded(const std::string& adUnitId) override { Load(adUnitId, AdFormat::Rewarded); }
    bool IsRewardedReady(const std::string& adUnitId) const override {
        return IsReady(adUnitId, AdFormat::Rewarded);
    }
    void ShowRewarded(const std::string& adUnitId) override { Show(adUnitId, AdFormat::Rewarded); }

    const AdOverlayState& Overlay() const override { return overlay_; }
    void CloseAd() override;
    void ClickAd() override;  // one click per shown ad; later taps on it count nothing

    void ShowDebugger() override { debuggerVisible_ = true; }
    void HideDebugger() override { debuggerVisible_ = false; }
    bool DebuggerVisible() const override { return debuggerVisible_; }
    std::vector<AdUnitStatus> DebugUnits() const override;

    // Advances latencies and the ad on screen by the frame's unscaled time, then delivers the callbacks
    // queued before this call; those queued by the handlers themselves wait for the next frame.
    void Update(World& world) override;

    bool hasUserConsent() const { return consent_; }
    bool isAgeRestrictedUser() const { return ageRestricted_; }
    const DemoAdConfig& config() const { return config_; }

  private:
    enum class UnitState { Idle, Loading, Ready, Showing, Failed };
    struct Unit {
        std::string id;
        AdFormat format;
        UnitState state = UnitState::Idle;
        float wait = 0.f;  // seconds until the load (or the banner's next impression) completes
        bool bannerShown = false;
        std::string placement;
    };
    enum class Kind { Loaded, LoadFailed, Displayed, DisplayFailed, Hidden, Clicked, RevenuePaid, Reward };
    struct Pending {
        AdFormat format;
        Kind kind;
        std::string adUnitId;
        AdInfo info;
        AdError error;
    };

    Unit* Find(const std::string& adUnitId, AdFormat format);
    const Unit* Find(const std::string& adUnitId, AdFormat format) const;
    Unit& Ensure(const std::string& adUnitId, AdFormat format);
    void Load(const std::string& adUnitId, AdFormat format);
    bool IsReady(const std::string& adUnitId, AdFormat format) const;
    void Show(const std::string& adUnitId, AdFormat format);
    void Close(bool reachedEnd);
    void CompleteLoad(Unit& unit);
    void BannerImpression(Unit& unit);
    AdInfo MakeInfo(const Unit& unit, bool impression);
    void Queue(AdFormat format, Kind kind, const std::string& adUnitId, AdInfo info = {}, AdError error = {});
    void Deliver(const Pending& p);
    void Verbose(const char* what, const std::string& adUnitId) const;

    DemoAdConfig config_;
    std::string sdkKey_;
    std::string userId_;  // kept for the network's own use; never logged
    bool verbose_ = false;
    bool consent_ = false;
    bool ageRestricted_ = false;
    bool initialized_ = false;
    float initWait_ = -1.f;  // >= 0 while initialisation is under way
    std::function<void(const SdkConfiguration&)> onInitialized_;
    std::vector<Unit> units_;
    AdOverlayState overlay_;  // the full-screen ad on screen, if any
    float elapsed_ = 0.f;     // real seconds it has been on screen
    bool clicked_ = false;    // the ad on screen has had its one click
    bool debuggerVisible_ = false;
    int creativeCounter_ = 0;
    std::vector<Pending> queue_;
    std::vector<Pending> delivering_;
};

// The network the kit uses on this platform: the demo network with the settings of the content folder. A
// settings fault is logged and leaves the network unable to initialise, so no ad is ever shown.
std::unique_ptr<AdMediation> CreateAdMediation(const std::string& contentDir);

}  // namespace dn
