#pragma once
// The ad-mediation seam: interstitial, rewarded and banner ads with load, readiness, show and callbacks, and
// a debugging screen. The kit's ad manager talks to this interface only; DemoAdNetwork is the built-in
// implementation, a phone build plugs in its own.
//
// Contracts for every implementation:
// - Main thread only. Every callback is queued and delivered from Update (once per frame, as a WorldSystem),
//   never inside the call that caused it.
// - Handlers of one event run in the order they were added.
// - A rewarded ad's received-reward callback comes before its hidden callback.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/WorldSystem.h"

namespace dn {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* AdFormatLabel(AdFormat format);  // "INTER", "REWARDED", "BANNER", as the ad information gives it

enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

enum class BannerPosition { BottomCenter };

// What the initialised callback reports.
struct SdkConfiguration {
    std::string countryCode;  // ISO 3166 alpha-2, upper case
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

// What the network tells about one ad (an impression, a load, a click).
struct AdInfo {
    std::string adUnitId;
    std::string adFormat;  // AdFormatLabel
    std::string networkName;
    std::string networkPlacement;
    std::string placement;  // empty when shown without one
    std::string creativeId;
    std::string countryCode;
    double revenue = 0.0;  // USD paid for this impression; 0 outside revenue callbacks
};

struct AdError {
    int code = 0;
    std::string message;
};

using AdHandler = std::function<void(const std::string& adUnitId, const AdInfo& info)>;
using AdErrorHandler = std::function<void(const std::string& adUnitId, const AdError& error)>;

// The handlers of one ad format. Banners use loaded, clicked and revenuePaid only.
struct AdFormatEvents {
    std::vector<AdHandler> loaded;
    std::vector<AdErrorHandler> loadFailed;
    std::vector<AdHandler> displayed;
    std::vector<AdErrorHandler> displayFailed;
    std::vector<AdHandler> hidden;
    std::vector<AdHandler> clicked;
    std::vector<AdHandler> revenuePaid;
    std::vector<AdHandler> receivedReward;  // rewarded only
};

// What a full-screen ad looks like right now, for the kit's overlay and the renderer.
struct AdOverlayState {
    bool visible = false;
    AdFormat kind = AdFormat::Interstitial;
    float secondsLeft = 0.f;  // real time until it closes by itself
    float duration = 0.f;     // real seconds it lasts when watched to its end
    std::string adUnitId;
};

// One line of the debugging screen.
struct AdUnitStatus {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string state;  // "idle", "loading", "ready", "showing", "failed", "shown" (banner on screen)
};

class AdMediation : public WorldSystem {
  public:
    // --- set-up ---
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetVerboseLogging(bool verbose) = 0;
    // Starts initialisation; `onInitialized` is called once it succeeded (never when it cannot).
    virtual void Initialize(std::function<void(const SdkConfiguration&)> onInitialized) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;

    // --- formats ---
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;
    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewarded(const std::string& adUnitId) = 0;

    AdFormatEvents& Events(AdFormat format) { return events_[int(format)]; }

    // --- the full-screen ad on screen: what the player can do with it ---
    virtual const AdOverlayState& Overlay() const = 0;
    virtual void CloseAd() = 0;  // the close button; a rewarded ad closed before its end grants nothing
    virtual void ClickAd() = 0;  // a tap on the ad itself

    // --- debugging screen ---
    virtual void ShowDebugger() = 0;
    virtual void HideDebugger() = 0;
    virtual bool DebuggerVisible() const = 0;
    virtual std::vector<AdUnitStatus> DebugUnits() const = 0;

  protected:
    AdFormatEvents events_[3];
};

}  // namespace dn
