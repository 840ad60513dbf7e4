#pragma once
// The kit's own values, kept in the engine's key/value store under the key followed by the store's version
// ("INTERSTITIALS_NB" is stored as "INTERSTITIALS_NB1"), so a new version of the kit can start afresh.
#include <string>
#include <string_view>

#include "services/BaseManager.h"

namespace kit {

class BVDataManager : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -15;
    static constexpr int kVersion = 1;

    static constexpr const char* kGdprAds = "GDPR_ADS";  // bool, true when absent
    static constexpr const char* kInterstitialsNb = "INTERSTITIALS_NB";
    static constexpr const char* kRewardedsNb = "REWARDEDS_NB";
    static constexpr const char* kRevenuePool = "EMBERLODE_REVENUE";  // JSON object, "{}" when absent
    static constexpr const char* kAdvertisingId = "ADVERTISING_ID";
    static constexpr const char* kLaunchNb = "LAUNCH_NB";
    static constexpr const char* kGamesPlayedNb = "GAMES_PLAYED_NB";
    static constexpr const char* kLevelsFinishedNb = "LEVELS_FINISHED_NB";
    static constexpr const char* kLevelsWonNb = "LEVELS_WON_NB";
    static constexpr const char* kLanguage = "LANGUAGE";
    static constexpr const char* kAbSample = "AB_SAMPLE";
    static constexpr const char* kMmpInstallSeen = "MMP_INSTALL_SEEN";

    static std::string StoreKey(std::string_view key);  // key + version

    int GetInt(std::string_view key, int fallback = 0) const;
    void SetInt(std::string_view key, int value);
    bool GetBool(std::string_view key, bool fallback) const;  // stored as the ints 0 and 1
    void SetBool(std::string_view key, bool value);
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetString(std::string_view key, std::string_view value);
    // Adds one to the int under `key` and returns the new value.
    int Increment(std::string_view key);

    // Count one more interstitial or rewarded ad displayed; at the milestones (10, 15, 20 interstitials;
    // 2, 5, 7 rewarded ads) send the attribution event "<n>_interstitials_watched" or
    // "<n>_rewardeds_watched" and the analytics event "bv_" followed by the same name.
    void IncrementInterstitialsNb();
    void IncrementRewardedsNb();

    void Awake() override;
    void OnDestroy() override;

  private:
    void CountWatched(const char* key, std::initializer_list<int> milestones, const char* suffix);
};

}  // namespace kit
