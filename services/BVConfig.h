#pragma once
// The publisher kit's configuration record, authored as content in config/BVConfig.json. The only field the
// game writes is InterstitialInterval (through KitHooks). This build stands for the Android phone build, so
// the kit reads the Android ad unit identifiers; the iOS set is kept with the content for the other build.
#include <string>

namespace kit {

struct BVConfig {
    static constexpr const char* VERSION = "1.39.0";
    // Bits of activeLogs.
    static constexpr int kLogRequests = 2;   // the request layer's log: addresses and bodies
    static constexpr int kLogMediation = 4;  // the mediation SDK's verbose logging

    std::string AndroidInterstitial, AndroidRewarded, AndroidBanner;
    std::string IosInterstitial, IosRewarded, IosBanner;
    bool BannerDisplayOnInit = false;
    float InterstitialInterval = 50.f;
    bool rewardedResetDelay = false;
    int activeLogs = 0;
    bool abTestingDebugLog = false;

    // The publisher's identifier of the game, and the app's own values for the analytics record.
    std::string gameBvId;
    std::string bundleId;
    std::string appVersion;
    std::string installerName;

    // The built-in install attribution; off means no attribution service is configured.
    bool useDemoMmp = false;

    // Values of the build: the mediation SDK key (never logged) and the privacy-policy page.
    std::string sdkKey;
    std::string dataPrivacyUrl;

    // The analytics service. The local address is used only in the development mode, which players never
    // get.
    std::string serviceUrl;
    std::string localServiceUrl;
    bool useLocalService = false;

    // Reads <contentDir>/config/BVConfig.json over the defaults. False with `error` naming the file and the
    // setting at fault; `out` then holds what could be read.
    static bool Load(const std::string& contentDir, BVConfig& out, std::string& error);

    // The form of a mediation SDK key: 86 letters, digits, underscores and hyphens.
    static bool IsSdkKeyForm(const std::string& key);

    // "[Corelay][CONFIG]" followed by the text, to the engine's warning log.
    static void LogWarning(const std::string& text);

    // The ad unit identifiers this build uses.
    const std::string& InterstitialUnit() const { return AndroidInterstitial; }
    const std::string& RewardedUnit() const { return AndroidRewarded; }
    const std::string& BannerUnit() const { return AndroidBanner; }
};

}  // namespace kit
