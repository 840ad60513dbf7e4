/*
 * Plays the part of an ad network with timers alone, so load, show, click, close, reward and
 * revenue callbacks can be exercised from configured durations and amounts. A load marks a unit
 * Loading, Update counts its wait down and makes it Ready, Show puts it in the single overlay, and
 * Close returns it to Idle, so each full-screen ad needs a new load. Banners skip those states and
 * repeat impressions while shown. Events go into one queue that Update empties last, in order. The
 * fill and watch modes are shared by the whole process and are read at the moment they matter.
 */
#include "platform/ads/DemoAdNetwork.h"

#include <algorithm>
#include <cctype>

#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/ads/JsonSettings.h"

namespace dn {

namespace {

struct Modes {
    AdFillMode fill = AdFillMode::Fill;
    AdWatchMode watch = AdWatchMode::Full;
};
// Built on first use, so it is valid even when something reaches it during static initialisation.
Modes& CurrentModes() {
    static Modes modes;
    return modes;
}

constexpr int kErrorNoFill = 204;
constexpr int kErrorNotInitialized = -1;
constexpr int kErrorNotReady = -24;
constexpr int kErrorDisplay = -23;

// The state is a UnitState cast to int, so kNames must keep the enum's order. A shown banner wins
// over its state, which the banner path never changes.
const char* StateName(bool bannerShown, int state) {
    if (bannerShown) return "shown";
    static const char* kNames[] = {"idle", "loading", "ready", "showing", "failed"};
    return kNames[state];
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

const char* AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
    }
    // Reached only by a value outside the enum, for instance from a cast.
    return "INTER";
}

void DemoAdModes::SetFill(AdFillMode mode) {
    CurrentModes().fill = mode;
}
AdFillMode DemoAdModes::Fill() {
    return CurrentModes().fill;
}
void DemoAdModes::SetWatch(AdWatchMode mode) {
    CurrentModes().watch = mode;
}
AdWatchMode DemoAdModes::Watch() {
    return CurrentModes().watch;
}
void DemoAdModes::Reset() {
    CurrentModes() = Modes{};
}

// Matching is exact and case-sensitive: "nofill" is accepted, "NoFill" is not. On unknown text
// `out` keeps its previous value.
bool ParseAdFillMode(std::string_view text, AdFillMode& out) {
    if (text == "fill")
        out = AdFillMode::Fill;
    else if (text == "nofill")
        out = AdFillMode::NoFill;
    else if (text == "fail")
        out = AdFillMode::Fail;
    else if (text == "none")
        out = AdFillMode::None;
    else
        return false;
    return true;
}

bool ParseAdWatchMode(std::string_view text, AdWatchMode& out) {
    if (text == "full")
        out = AdWatchMode::Full;
    else if (text == "early")
        out = AdWatchMode::Early;
    else
        return false;
    return true;
}

// Fills `out` as it goes, so after a failure it may hold some values already read. A caller that
// goes on with it must allow for that, as CreateAdMediation does by clearing the key.
bool LoadDemoAdConfig(const std::string& contentDir, DemoAdConfig& out, std::string& error) {
    JsonSettings s;
    if (!s.Open(contentDir, "DemoAdNetwork", error)) return false;
    s.Read("sdkKey", out.sdkKey);
    s.Read("networkName", out.networkName);
    s.Read("countryCode", out.countryCode);
    s.Read("consentDialogState", out.consentDialogState);
    s.Read("initSeconds", out.initSeconds);
    s.Read("loadSeconds", out.loadSeconds);
    s.Read("adSeconds", out.adSeconds);
    s.Read("earlyCloseSeconds", out.earlyCloseSeconds);
    s.Read("bannerRefreshSeconds", out.bannerRefreshSeconds);
    s.Read("interstitialRevenue", out.interstitialRevenue);
    s.Read("rewardedRevenue", out.rewardedRevenue);
    s.Read("bannerRevenue", out.bannerRevenue);
    if (!s.Finish(error)) return false;
    // The number is later cast straight to ConsentDialogState, so anything outside 0 to 2 has to
    // be stopped here.
    if (out.consentDialogState < 0 || out.consentDialogState > 2) {
        error = s.path() + ": \"consentDialogState\" must be 0 (unknown), 1 (applies) or 2 (does not apply)";
        return false;
    }
    // A refresh of 0 would make a shown banner count an impression on every frame, and an ad of 0
    // seconds would end on its first Update.
    if (out.bannerRefreshSeconds <= 0.f || out.adSeconds <= 0.f) {
        error = s.path() + ": \"adSeconds\" and \"bannerRefreshSeconds\" must be above 0";
        return false;
    }
    return true;
}

DemoAdNetwork::DemoAdNetwork(DemoAdConfig config) : config_(std::move(config)) {}

void DemoAdNetwork::Initialize(std::function<void(const SdkConfiguration&)> onInitialized) {
    // A wait of 0 or more means initialisation is under way, so a second call is ignored and its
    // callback dropped, as it also is once initialised.
    if (initialized_ || initWait_ >= 0.f) return;
    if (config_.sdkKey.empty() || sdkKey_ != config_.sdkKey) {
        DN_ERROR(
            "[DEMOADS] initialisation refused: the SDK key does not match (check \"sdkKey\" in "
            "config/BVConfig.json against config/DemoAdNetwork.json); no ad will load");
        // The callback is not kept and no wait starts, so a later call with the matching key can
        // still succeed.
        return;
    }
    onInitialized_ = std::move(onInitialized);
    initWait_ = config_.initSeconds;
    Verbose("initialising", {});
}

void DemoAdNetwork::SetHasUserConsent(bool consent) {
    consent_ = consent;
    if (verbose_) DN_INFO("[DEMOADS] has user consent: %s", consent ? "yes" : "no");
}

// A unit is identified by id and format together, so one id used for two formats gives two
// independent units.
DemoAdNetwork::Unit* DemoAdNetwork::Find(const std::string& adUnitId, AdFormat format) {
    for (Unit& u : units_)
        if (u.id == adUnitId && u.format == format) return &u;
    return nullptr;
}

const DemoAdNetwork::Unit* DemoAdNetwork::Find(const std::string& adUnitId, AdFormat format) const {
    for (const Unit& u : units_)
        if (u.id == adUnitId && u.format == format) return &u;
    return nullptr;
}

DemoAdNetwork::Unit& DemoAdNetwork::Ensure(const std::string& adUnitId, AdFormat format) {
    if (Unit* u = Find(adUnitId, format)) return *u;
    Unit& unit = units_.emplace_back();
    unit.id = adUnitId;
    unit.format = format;
    return unit;
}

void DemoAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition) {
    Ensure(adUnitId, AdFormat::Banner);
    Verbose("banner created", adUnitId);
}

void DemoAdNetwork::SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
    // Creates the unit if needed, so the placement may be set before CreateBanner and survives it,
    // as CreateBanner keeps an existing unit.
    Ensure(adUnitId, AdFormat::Banner).placement = placement;
}

void DemoAdNetwork::ShowBanner(const std::string& adUnitId) {
    Unit* u = Find(adUnitId, AdFormat::Banner);
    if (!u) {
        DN_WARN("[DEMOADS] ShowBanner: no banner was created for the ad unit \"%s\"", adUnitId.c_str());
        return;
    }
    // A repeated call must not restart the wait, or calling this often would keep putting off the
    // next impression.
    if (u->bannerShown) return;
    u->bannerShown = true;
    // The first impression comes after loadSeconds; BannerImpression then sets the longer-term
    // rhythm with bannerRefreshSeconds.
    u->wait = config_.loadSeconds;
    Verbose("banner shown", adUnitId);
}

void DemoAdNetwork::HideBanner(const std::string& adUnitId) {
    // Only the flag changes: Update stops counting the wait, while events already queued are still
    // delivered.
    if (Unit* u = Find(adUnitId, AdFormat::Banner)) u->bannerShown = false;
    Verbose("banner hidden", adUnitId);
}

void DemoAdNetwork::Load(const std::string& adUnitId, AdFormat format) {
    if (!initialized_) {
        Queue(format, Kind::LoadFailed, adUnitId, {}, {kErrorNotInitialized, "the SDK is not initialised"});
        return;
    }
    Unit& u = Ensure(adUnitId, format);
    // No event is queued here, so a caller asking again for a Ready unit gets no second loaded
    // callback and should check IsReady. Idle and Failed units fall through and load again.
    if (u.state == UnitState::Loading || u.state == UnitState::Ready || u.state == UnitState::Showing) return;
    u.state = UnitState::Loading;
    u.wait = config_.loadSeconds;
    Verbose("loading", adUnitId);
}

bool DemoAdNetwork::IsReady(const std::string& adUnitId, AdFormat format) const {
    const Unit* u = Find(adUnitId, format);
    return u && u->state == UnitState::Ready;
}

AdInfo DemoAdNetwork::MakeInfo(const Unit& unit, bool impression) {
    AdInfo info;
    info.adUnitId = unit.id;
    info.adFormat = AdFormatLabel(unit.format);
    info.networkName = config_.networkName;
    info.networkPlacement = "demo_" + Lower(info.adFormat);
    info.placement = unit.placement;
    info.countryCode = config_.countryCode;
    // Only impressions advance the counter, which all units share. With it at 4, an impression is
    // "demo-creative-5", and later infos repeat 5 until the next impression.
    info.creativeId = "demo-creative-" + std::to_string(impression ? ++creativeCounter_ : creativeCounter_);
    if (impression)
        info.revenue = unit.format == AdFormat::Interstitial ? config_.interstitialRevenue
                       : unit.format == AdFormat::Rewarded   ? config_.rewardedRevenue
                                                             : config_.bannerRevenue;
    return info;
}

void DemoAdNetwork::Show(const std::string& adUnitId, AdFormat format) {
    Unit* u = Find(adUnitId, format);
    if (!u || u->state != UnitState::Ready) {
        Queue(format, Kind::DisplayFailed, adUnitId, {}, {kErrorNotReady, "no ad is ready for this ad unit"});
        return;
    }
    // The unit stays Ready, so it can be shown once the other ad has closed.
    if (overlay_.visible) {
        Queue(format, Kind::DisplayFailed, adUnitId, {}, {kErrorDisplay, "another ad is on screen"});
        return;
    }
    if (DemoAdModes::Fill() == AdFillMode::Fail) {
        // The failed attempt uses up the ad; the unit must be loaded again before another Show.
        u->state = UnitState::Idle;
        Queue(format, Kind::DisplayFailed, adUnitId, {}, {kErrorDisplay, "the ad failed to display"});
        return;
    }
    u->state = UnitState::Showing;
    overlay_ = {true, format, config_.adSeconds, config_.adSeconds, adUnitId};
    // The click flag and elapsed time belong to whichever ad is on screen, so both restart with
    // each one.
    clicked_ = false;
    elapsed_ = 0.f;
    AdInfo info = MakeInfo(*u, true);
    Trace::Record("ad", format == AdFormat::Rewarded ? "rewarded" : "interstitial",
                  nlohmann::json::array({adUnitId, info.networkName, info.revenue}));
    Queue(format, Kind::Displayed, adUnitId, info);
    Queue(format, Kind::RevenuePaid, adUnitId, info);
    Verbose("showing", adUnitId);
}

void DemoAdNetwork::Close(bool reachedEnd) {
    if (!overlay_.visible) return;
    // Taken out before the overlay is reset, because the id and format are still needed to find
    // the unit and address the events.
    AdOverlayState ad = std::move(overlay_);
    overlay_ = {};
    Unit* u = Find(ad.adUnitId, ad.kind);
    AdInfo info = u ? MakeInfo(*u, false) : AdInfo{};
    if (u) u->state = UnitState::Idle;
    // The queue keeps its order, so adding the reward ahead of Hidden is what makes it arrive
    // first.
    if (ad.kind == AdFormat::Rewarded && reachedEnd) Queue(ad.kind, Kind::Reward, ad.adUnitId, info);
    Queue(ad.kind, Kind::Hidden, ad.adUnitId, info);
    Verbose(reachedEnd ? "closed at its end" : "closed early", ad.adUnitId);
}

// Update closes an ad by itself once adSeconds is reached, so a press normally comes earlier and
// earns no reward: with adSeconds at 5, closing at 4.9 queues Hidden alone.
void DemoAdNetwork::CloseAd() {
    Close(overlay_.visible && elapsed_ >= config_.adSeconds);
}

void DemoAdNetwork::ClickAd() {
    // As on a real network, a shown ad counts one click however often its body is tapped.
    if (!overlay_.visible || clicked_) return;
    clicked_ = true;
    if (const Unit* u = Find(overlay_.adUnitId, overlay_.kind))
        Queue(overlay_.kind, Kind::Clicked, u->id, MakeInfo(*u, false));
}

std::vector<AdUnitStatus> DemoAdNetwork::DebugUnits() const {
    std::vector<AdUnitStatus> out;
    for (const Unit& u : units_) out.push_back({u.id, u.format, StateName(u.bannerShown, int(u.state))});
    return out;
}

// The fill mode is read when the wait ends, not when the load began, so switching to NoFill midway
// fails that load. Fail mode still reaches Ready here and takes effect in Show.
void DemoAdNetwork::CompleteLoad(Unit& unit) {
    if (DemoAdModes::Fill() == AdFillMode::NoFill) {
        unit.state = UnitState::Failed;
        Queue(unit.format, Kind::LoadFailed, unit.id, {}, {kErrorNoFill, "no fill"});
        return;
    }
    unit.state = UnitState::Ready;
    Queue(unit.format, Kind::Loaded, unit.id, MakeInfo(unit, false));
}

void DemoAdNetwork::BannerImpression(Unit& unit) {
    // Set before the NoFill exit so that an unfilled banner tries again after a full refresh
    // period instead of on every frame. NoFill queues no event for banners.
    unit.wait = config_.bannerRefreshSeconds;
    if (DemoAdModes::Fill() == AdFillMode::NoFill) return;
    AdInfo info = MakeInfo(unit, true);
    Queue(AdFormat::Banner, Kind::Loaded, unit.id, info);
    Queue(AdFormat::Banner, Kind::RevenuePaid, unit.id, info);
}

void DemoAdNetwork::Queue(AdFormat format, Kind kind, const std::string& adUnitId, AdInfo info,
                          AdError error) {
    queue_.push_back({format, kind, adUnitId, std::move(info), std::move(error)});
}

// The kind selects the handler list within the format's events; failure kinds pass on the error
// and ignore the info.
void DemoAdNetwork::Deliver(const Pending& p) {
    AdFormatEvents& e = events_[int(p.format)];
    auto run = [&p](const std::vector<AdHandler>& handlers) {
        for (const AdHandler& h : handlers) h(p.adUnitId, p.info);
    };
    auto fail = [&p](const std::vector<AdErrorHandler>& handlers) {
        for (const AdErrorHandler& h : handlers) h(p.adUnitId, p.error);
    };
    switch (p.kind) {
        case Kind::Loaded:
            return run(e.loaded);
        case Kind::LoadFailed:
            return fail(e.loadFailed);
        case Kind::Displayed:
            return run(e.displayed);
        case Kind::DisplayFailed:
            return fail(e.displayFailed);
        case Kind::Hidden:
            return run(e.hidden);
        case Kind::Clicked:
            return run(e.clicked);
        case Kind::RevenuePaid:
            return run(e.revenuePaid);
        case Kind::Reward:
            return run(e.receivedReward);
    }
}

void DemoAdNetwork::Update(World& world) {
    // Unscaled time keeps loads and ads running while the game's time scale is 0.
    const float dt = world.time().unscaledDeltaTime;
    // Out of reach, nothing the network has to answer makes progress; an ad already on screen plays on.
    if (DemoAdModes::Fill() != AdFillMode::None) {
        // The wait shrinks only while initialisation is pending. From 0.5 with frames of 0.3 it
        // goes to 0.2, then -0.1, which completes it; -1 then marks that nothing is pending.
        if (initWait_ >= 0.f && (initWait_ -= dt) <= 0.f) {
            initWait_ = -1.f;
            initialized_ = true;
            Verbose("initialised", {});
        }
        // Completing a load or an impression only queues events, so no handler can add a unit
        // while this loop walks the list.
        for (Unit& u : units_) {
            if (u.format == AdFormat::Banner) {
                if (u.bannerShown && (u.wait -= dt) <= 0.f) BannerImpression(u);
            } else if (u.state == UnitState::Loading && (u.wait -= dt) <= 0.f) {
                CompleteLoad(u);
            }
        }
    }
    if (overlay_.visible) {
        elapsed_ += dt;
        overlay_.secondsLeft = std::max(0.f, config_.adSeconds - elapsed_);
        // The full end is tested first, so a long frame that passes both limits counts as watched:
        // with limits of 2 and 5, going from 1.9 to 5.9 closes with the reward.
        if (elapsed_ >= config_.adSeconds)
            Close(true);
        else if (DemoAdModes::Watch() == AdWatchMode::Early && elapsed_ >= config_.earlyCloseSeconds)
            Close(false);
    }

    // The initialised callback first: whatever the game does in it runs before this frame's ad callbacks.
    if (initialized_ && onInitialized_) {
        auto callback = std::move(onInitialized_);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly to keep
        // the callback from running again next frame.
        onInitialized_ = nullptr;
        callback({config_.countryCode, ConsentDialogState(config_.consentDialogState)});
    }
    if (queue_.empty()) return;
    delivering_.clear();
    // Handlers may call Load or Show, which add to queue_. Swapping first keeps the walked list
    // unchanged and leaves new events for the next Update, so a handler that retries on failure
    // cannot loop within one frame.
    delivering_.swap(queue_);
    for (const Pending& p : delivering_) Deliver(p);
}

void DemoAdNetwork::Verbose(const char* what, const std::string& adUnitId) const {
    if (!verbose_) return;
    if (adUnitId.empty())
        DN_INFO("[DEMOADS] %s", what);
    else
        DN_INFO("[DEMOADS] %s: %s", adUnitId.c_str(), what);
}

std::unique_ptr<AdMediation> CreateAdMediation(const std::string& contentDir) {
    DemoAdConfig config;
    std::string error;
    if (!LoadDemoAdConfig(contentDir, config, error)) {
        DN_ERROR("[DEMOADS] %s; no ad will be shown", error.c_str());
        // The key may have been read before the failure. Emptying it makes Initialize refuse, so
        // the caller still gets a usable object whose loads answer with LoadFailed.
        config.sdkKey.clear();
    }
    return std::make_unique<DemoAdNetwork>(std::move(config));
}

namespace {
// The variable exists only so that its initialiser registers the reset during static
// initialisation; nothing reads it.
[[maybe_unused]] const bool kAdModesRegistered =
    ProcessState::Register("demo ad modes", [] { DemoAdModes::Reset(); });
}  // namespace

}  // namespace dn
