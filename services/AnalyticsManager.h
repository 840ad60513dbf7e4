#pragma once
// The kit's analytics session: counts named events, records the games the root reports and the ad revenues
// the ad manager reports, measures play time, load time and frame rate, and sends the whole session with the
// device and game record as one JSON document (POST .../v6/analytics/session) when the app goes to the
// background or quits. A new session starts when the app comes back.
//
// The measurements cover the whole process: the load time is the first ten frames after start, and the
// ad / no-ad times and frame counts of a later session include those of earlier ones.
#include <chrono>
#include <string>

#include "services/AppData.h"
#include "services/BaseManager.h"
#include "services/KitPorts.h"

namespace kit {

class AnalyticsManager : public BaseManager, public AdReporting {
  public:
    static constexpr int kExecutionOrder = -15;
    static constexpr int TIME_LOAD_NB = 10;
    static constexpr int kCustomEventCount = 16;

    // Counts `amount` more of the event in the current session (made first when there is none).
    void AddEvent(const std::string& key, int amount);
    // "custom_event_<key>" for keys 0 to 15; other keys are dropped.
    void AddCustomEvent(int key, int amount);
    void InterstitialShow() override { AddEvent("interstitial_show", 1); }
    void InterstitialClick() override { AddEvent("interstitial_click", 1); }
    void RewardedShow() override { AddEvent("rewarded_show", 1); }
    void RewardedClick() override { AddEvent("rewarded_click", 1); }
    void BannerShow() override { AddEvent("banner_show", 1); }
    void BannerClick() override { AddEvent("banner_click", 1); }

    // A game starts: the running one (if any) gets its playtime and stays with its status.
    void OnGameStarted(int level);
    // The current game ends as won or lost; nothing when no game is current.
    void OnGameFinished(bool win, float score);

    // The current session, made first when there is none; its attribution record is refreshed each time.
    SessionData& GetSession() override;
    void SessionStart();
    // Completes the session, sends the report and drops the session; nothing when there is none.
    void SessionEnd();
    bool HasSession() const { return _appData.session.has_value(); }
    const AppData& appData() const { return _appData; }

    // Lifecycle, forwarded by the root; nothing before this manager has started.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    GameRecord* CurrentGame();
    int PlaytimeSince(double stamp) const;  // ms of game time since `stamp`, truncated

    float _timeLoad = 0.f;
    int _timeNb = 0;
    float _fpsNoAdsTime = 0.f;
    int _fpsNoAdsNb = 0;
    float _fpsAdsTime = 0.f;
    int _fpsAdsNb = 0;
    double _sessionPlaytime = 0.0;
    double _gamePlaytime = 0.0;
    std::chrono::system_clock::time_point pauseTime;
    bool _onStart = false;
    int _gameD = -1;  // index of the current game in the session's games; -1 when none
    AppData _appData;
};

}  // namespace kit
