#pragma once
// The narrow sides the kit's managers show one another. A manager reaches a peer as one of these, through
// the root (BVManager::adReporting() and the like), never through the peer's own header: so no two managers
// depend on each other, and a change to one rebuilds only what uses its side.
#include <functional>
#include <string>

#include "services/AttributionRecord.h"

namespace kit {

struct SessionData;

// What the ad manager tells the analytics session.
class AdReporting {
  public:
    virtual void InterstitialShow() = 0;
    virtual void InterstitialClick() = 0;
    virtual void RewardedShow() = 0;
    virtual void RewardedClick() = 0;
    virtual void BannerShow() = 0;
    virtual void BannerClick() = 0;
    // The current session, made first when there is none; ad revenues join its lists.
    virtual SessionData& GetSession() = 0;

  protected:
    ~AdReporting() = default;
};

// What the analytics session reads of the ad manager.
class AdStatus {
  public:
    static constexpr const char* kMediationName = "DEMOADS";
    virtual bool ConsentFlowShown() const = 0;
    virtual int ConsentFlowStatus() const = 0;
    virtual bool rewardedVisible() const = 0;
    virtual bool interstitialVisible() const = 0;

  protected:
    ~AdStatus() = default;
};

// What the others ask of the install attribution service.
class Attribution {
  public:
    static constexpr const char* kServiceName = "DEMOMMP";
    // Starts the service once the mediation SDK is initialised; nothing when it is off or already started.
    virtual void Init() = 0;
    // Runs `handler` when Init completes (never, when it already did or the service is off).
    virtual void AddInitializedHandler(std::function<void()> handler) = 0;
    // Sends an attribution event; nothing when the service is switched off.
    virtual void SendEvent(const std::string& name) = 0;
    // The record as the service knows it now (is_init false before Init).
    virtual const AttributionRecord& Record() const = 0;

  protected:
    ~Attribution() = default;
};

}  // namespace kit
