#include "services/BVConfig.h"

#include "platform/Log.h"
#include "platform/ads/JsonSettings.h"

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
    return s.Finish(error);
}

void BVConfig::LogWarning(const std::string& text) {
    DN_WARN("[Corelay][CONFIG]%s", text.c_str());
}
