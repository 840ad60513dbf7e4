/*
 * Gathers one play session at a time in _appData and posts it as JSON when the app pauses or
 * quits. Start fills in the device and game fields and opens the first session; later, GetSession
 * creates one on demand, so an event or revenue reported between sessions opens the next. Game
 * records sit in the session's list, with the current one tracked by index in _gameD, which
 * SessionEnd clears together with the session. Update feeds the load and frame counters, which
 * live outside the session.
 */
#include "services/AnalyticsManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/MathUtil.h"
#include "services/ABTestingManager.h"
#include "services/BVDataManager.h"
#include "services/BVManager.h"
#include "services/Guid.h"
#include "services/RequestManager.h"

namespace kit {

namespace {

// Round to nearest, ties to even (the default floating-point rounding mode).
int RoundEven(double v) {
    // 2.5 gives 2 and 3.5 gives 4, where std::round would turn 2.5 into 3.
    return int(std::nearbyint(v));
}

// Frames per second: 90 frames in 1.5 s give 60. With nothing measured the result is 0 instead of
// a division by zero, as for fps_ads before the first ad.
int Rate(int frames, float seconds) {
    return frames > 0 && seconds > 0.f ? RoundEven(double(frames) / double(seconds)) : 0;
}

}  // namespace

// The linear search keeps one entry per key, in the order the keys were first reported.
void AnalyticsManager::AddEvent(const std::string& key, int amount) {
    auto& events = GetSession().events;
    for (auto& [name, count] : events)
        if (name == key) {
            count += amount;
            return;
        }
    events.emplace_back(key, amount);
}

void AnalyticsManager::AddCustomEvent(int key, int amount) {
    if (key < 0 || key >= kCustomEventCount) return;
    AddEvent("custom_event_" + std::to_string(key), amount);
}

// The game is kept as an index and looked up on each call, so no pointer has to outlive the
// session that SessionEnd destroys. Null when no game is current or the index does not fit the
// list.
GameRecord* AnalyticsManager::CurrentGame() {
    if (_gameD < 0 || !_appData.session || size_t(_gameD) >= _appData.session->games.size()) return nullptr;
    return &_appData.session->games[size_t(_gameD)];
}

// Stamps are seconds of time().time: a stamp of 10.0 read at 12.5 gives 2500.
int AnalyticsManager::PlaytimeSince(double stamp) const {
    return int((time().time - stamp) * 1000.0);
}

void AnalyticsManager::OnGameStarted(int level) {
    // Must come first: _gameD and _gamePlaytime, which belong to the running game, are overwritten
    // below.
    if (GameRecord* running = CurrentGame()) running->playtime = PlaytimeSince(_gamePlaytime);
    SessionData& session = GetSession();
    GameRecord game;
    game.level = level;
    session.games.push_back(game);
    _gameD = int(session.games.size()) - 1;
    _gamePlaytime = time().time;
    session.nb_start = dn::SaturatingAdd(session.nb_start, 1);
}

void AnalyticsManager::OnGameFinished(bool win, float score) {
    GameRecord* game = CurrentGame();
    if (!game) return;
    // CurrentGame returns a record only when a session exists, so this dereference holds.
    SessionData& session = *_appData.session;
    game->score = score;
    game->playtime = PlaytimeSince(_gamePlaytime);
    // Undoes the count made in OnGameStarted, so nb_start covers games started but not finished:
    // three starts and two finishes add a net 1.
    session.nb_start -= 1;
    if (win) {
        game->status = "WIN";
        session.nb_win = dn::SaturatingAdd(session.nb_win, 1);
    } else {
        game->status = "LOSE";
        session.nb_lose = dn::SaturatingAdd(session.nb_lose, 1);
    }
    _gameD = -1;
}

SessionData& AnalyticsManager::GetSession() {
    if (!_appData.session) {
        SessionData s;
        // Play time runs from the session's creation, whichever call causes it.
        _sessionPlaytime = time().time;
        s.key = NewGuid();
        const BVConfig& config = BVMANAGER->bvConfig;
        s.bundleID = config.bundleId;
        s.mmp = config.useDemoMmp ? Attribution::kServiceName : "";
        s.mediation = AdStatus::kMediationName;
        s.installerName = config.installerName;
        _appData.session = std::move(s);
    }
    if (const Attribution* mmp = BVMANAGER->attribution()) _appData.session->tenjin = mmp->Record();
    return *_appData.session;
}

void AnalyticsManager::SessionStart() {
    if (!_appData.session) GetSession();
}

// Completes the fields before serialising them. A quit that follows a pause finds no session and
// returns at once, so the same session is not sent twice.
void AnalyticsManager::SessionEnd() {
    if (!_appData.session) return;
    SessionData& s = *_appData.session;
    RequestManager* requests = BVMANAGER->requestManager.Get();
    BVDataManager* data = BVMANAGER->dataManager.Get();
    const AdStatus* ads = BVMANAGER->adStatus();
    // Read again here, so the report carries the present value and not the one from Start.
    _appData.device_advertising_id = requests ? requests->AdvertisingId() : std::string();
    s.is_first = data && data->GetInt(BVDataManager::kLaunchNb) == 1;
    s.is_consent_flow_shown = ads && ads->ConsentFlowShown();
    s.consent_flow_status = ads ? ads->ConsentFlowStatus() : 0;
    s.playtime = PlaytimeSince(_sessionPlaytime);
    // These times are whole seconds, unlike playtime, which is in milliseconds: 1.4 s is reported
    // as 1.
    s.time_load = RoundEven(_timeLoad);
    s.time_ads = RoundEven(_fpsAdsTime);
    s.time_no_ads = RoundEven(_fpsNoAdsTime);
    s.fps = Rate(_fpsAdsNb + _fpsNoAdsNb, _fpsAdsTime + _fpsNoAdsTime);
    s.fps_ads = Rate(_fpsAdsNb, _fpsAdsTime);
    s.fps_no_ads = Rate(_fpsNoAdsNb, _fpsNoAdsTime);
    s.app_tracking_status = "";
    // A last game whose playtime is still 0 gets its time so far, so a game cut off by the pause
    // is reported with a duration.
    if (!s.games.empty() && s.games.back().playtime == 0)
        s.games.back().playtime = PlaytimeSince(_gamePlaytime);
    // Device texts come from the machine and may not be UTF-8: replace what is not, rather than throw.
    if (requests)
        requests->SendPost(requests->AnalyticsUrl("session"),
                           _appData.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                           nullptr);
    // Only the session is dropped, after it was serialised; the device and game fields stay for
    // the next report.
    _appData.session.reset();
    _gameD = -1;
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    // Before Start the device and game fields are not filled in and no pause time has been taken.
    if (!_onStart) return;
    if (paused) {
        SessionEnd();
        pauseTime = std::chrono::system_clock::now();
        return;
    }
    SessionStart();
    // The first frame after the return spans the whole pause: take it back out of the no-ad measurement.
    // A run whose frames do not follow the wall clock (headless) could be taken below zero; stop at zero.
    const double away = std::chrono::duration<double>(std::chrono::system_clock::now() - pauseTime).count();
    // With 100 s measured and 30 s away, the total drops to 70, and the long frame brings it back
    // to about 100. The count gives up that one frame in the same way.
    _fpsNoAdsTime = std::max(0.f, _fpsNoAdsTime - float(away));
    _fpsNoAdsNb = std::max(0, _fpsNoAdsNb - 1);
}

void AnalyticsManager::OnApplicationQuit() {
    SessionEnd();
}

void AnalyticsManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->analyticsManager = this;
}

void AnalyticsManager::Start() {
    const BVConfig& config = BVMANAGER->bvConfig;
    if (RequestManager* requests = BVMANAGER->requestManager.Get()) {
        const dn::DeviceInfo& device = requests->Device();
        _appData.device_key = requests->DeviceKey();
        _appData.device_advertising_id = requests->AdvertisingId();
        _appData.device_model = device.model;
        _appData.device_os_version = device.osDescription;
        _appData.device_memory_size = device.memoryMB;
        _appData.device_processor_count = device.processorCount;
        _appData.device_processor_frequency = device.processorFrequencyMHz;
        _appData.device_processor_type = device.processorType;
    }
    _appData.device_platform = 2;
    _appData.game_key = config.gameBvId;
    _appData.game_version = config.appVersion;
    _appData.game_ab_testing =
        BVMANAGER->abTestingManager ? BVMANAGER->abTestingManager->GetPlayerSample() : std::string();
    _appData.sdk_version = BVConfig::VERSION;
    SessionStart();
    // Set last, so pause handling begins only once the report's fields and the first session
    // exist.
    _onStart = true;
}

void AnalyticsManager::Update() {
    const float dt = time().unscaledDeltaTime;
    // Load frames return early and so stay out of both frame rates.
    if (_timeNb < TIME_LOAD_NB) {
        _timeLoad += dt;
        _timeNb += 1;
        return;
    }
    const AdStatus* ads = BVMANAGER ? BVMANAGER->adStatus() : nullptr;
    if (ads && (ads->rewardedVisible() || ads->interstitialVisible())) {
        _fpsAdsTime += dt;
        _fpsAdsNb += 1;
    } else {
        _fpsNoAdsTime += dt;
        _fpsNoAdsNb += 1;
    }
}

void AnalyticsManager::OnDestroy() {
    // Clears the root's pointer only if it is this manager, so destroying another instance leaves
    // the registered one in place.
    if (BVMANAGER && BVMANAGER->analyticsManager == this) BVMANAGER->analyticsManager = nullptr;
}

}  // namespace kit
