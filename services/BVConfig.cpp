/*
 * Loads the publisher settings from JSON into a BVConfig, then checks the form of the SDK key. The
 * single reads report nothing here; Finish gives the verdict on them all.
 */
#include "services/BVConfig.h"

#include <cctype>

#include "platform/Log.h"
#include "platform/ads/JsonSettings.h"

namespace kit {

bool BVConfig::Load(const std::string& contentDir, BVConfig& out, std::string& error) {
    dn::JsonSettings s;
    if (!s.Open(contentDir, "BVConfig", error)) return false;
    s.Read("AndroidInterstitial", out.AndroidInterstitial);
    s.Read("AndroidRewarded", out.AndroidRewarded);
    s.Read("AndroidBanner", out.AndroidBanner);
    s.Read("IosInterstitial", out.IosInterstitial);
    s.Read("IosRewarded", out.IosRewarded);
    s.Read("IosBanner", out.IosBanner);
    s.Read("BannerDisplayOnInit", out.BannerDisplayOnInit);
    s.Read("InterstitialInterval", out.InterstitialInterval);
    s.Read("rewardedResetDelay", out.rewardedResetDelay);
    s.Read("activeLogs", out.activeLogs);
    s.Read("abTestingDebugLog", out.abTestingDebugLog);
    s.Read("gameBvId", out.gameBvId);
    s.Read("bundleId", out.bundleId);
    s.Read("appVersion", out.appVersion);
    s.Read("installerName", out.installerName);
    s.Read("useDemoMmp", out.useDemoMmp);
    s.Read("sdkKey", out.sdkKey);
    s.Read("dataPrivacyUrl", out.dataPrivacyUrl);
    s.Read("serviceUrl", out.serviceUrl);
    s.Read("localServiceUrl", out.localServiceUrl);
    s.Read("useLocalService", out.useLocalService);
    if (!s.Finish(error)) return false;
    // An empty key is accepted, so a configuration without one still loads. A key of 85 characters
    // fails, but `out` already holds it by then, so callers must go by the return value.
    if (!out.sdkKey.empty() && !IsSdkKeyForm(out.sdkKey)) {
        // The key itself is never written to a log.
        error = s.path() + ": \"sdkKey\" must be 86 letters, digits, underscores or hyphens (it has " +
                std::to_string(out.sdkKey.size()) + " characters)";
        return false;
    }
    return true;
}

bool BVConfig::IsSdkKeyForm(const std::string& key) {
    if (key.size() != 86) return false;
    // The characters are read as unsigned because std::isalnum is undefined for negative values
    // other than EOF.
    for (unsigned char c : key)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

void BVConfig::LogWarning(const std::string& text) {
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    DN_WARN("[Corelay][CONFIG]%s", text.c_str());
}

}  // namespace kit
