#pragma once
// The publisher kit's root: made from the "BVManager" template before the first scene, kept across scene
// loads, and the one way the game reaches the kit's managers (BVManager::instance). Its components start
// before the game's: the root at -20, the data store, requests, analytics, consent and attribution at -15,
// ads and settings at -10.
#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "services/BVConfig.h"
#include "services/KitPorts.h"

namespace kit {

class ABTestingManager;
class AdsManager;
class AnalyticsManager;
class BVDataManager;
class GdprManager;
class I18nManager;
class MmpManager;
class NoInternetManager;
class RequestManager;
class SettingManager;

class BVManager : public dn::Component {
  public:
    static constexpr int kExecutionOrder = -20;
    static constexpr const char* kTemplateName = "BVManager";

    // The one root; nullptr until it is created and after it is gone.
    static inline dn::Ref<BVManager> instance;

    // Instantiates the "BVManager" template as the kit root, kept across scene loads. Call once the app has
    // loaded, before the first scene. True when a kit root exists afterwards; false (logged) when the
    // template is missing or malformed.
    static bool CreateRoot(dn::World& world);
    // A test build (tests, --dev) keeps the configuration's debug log categories; every other build
    // switches them off at creation. Set it before CreateRoot.
    static void SetTestBuild(bool testBuild) { testBuild_ = testBuild; }
    // A build without ad unit identifiers (the content's are dropped when the root starts), as when a
    // publisher has not configured the ad formats yet: the ad manager then says "[Ads] not init".
    static void SetWithoutAdUnits(bool without) { withoutAdUnits_ = without; }
    static bool IsTestBuild() { return testBuild_; }

    bool HasGameStarted = false;
    BVConfig bvConfig;

    dn::Ref<AdsManager> adsManager;
    dn::Ref<AnalyticsManager> analyticsManager;
    dn::Ref<NoInternetManager> noInternetManager;
    dn::Ref<SettingManager> settingManager;
    dn::Ref<BVDataManager> dataManager;
    dn::Ref<GdprManager> gdprManager;
    dn::Ref<I18nManager> i18nManager;
    dn::Ref<ABTestingManager> abTestingManager;
    dn::Ref<MmpManager> mmpManager;
    dn::Ref<RequestManager> requestManager;

    // The managers' narrow sides (KitPorts.h); nullptr while the manager is not there.
    AdReporting* adReporting() const { return Port<AdReporting>(analyticsManager.handle()); }
    const AdStatus* adStatus() const { return Port<AdStatus>(adsManager.handle()); }
    Attribution* attribution() const { return Port<Attribution>(mmpManager.handle()); }

    // A level has started: reported to analytics once until it finishes; a second start is ignored.
    void OnGameStarted(int level);
    // The started level has ended; ignored when none was started.
    void OnGameFinished(bool levelComplete, float score);

    // Counts `amount` on the analytics custom event `key` (the game's view and city counters); nothing while
    // the kit or its analytics manager is not there.
    static void AddCustomEvent(int key, int amount);

    // The app's lifecycle, called by the app: the analytics session ends (and its report is sent) on pause
    // and on quit, and a new one starts on resume.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    bool isQuitting() const { return quitting_; }

    // The analytics SDK the kit's managers log their events to.
    dn::AnalyticsSdk& analyticsSdk() { return analyticsSdk_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    template <class Side>
    static Side* Port(dn::Handle manager) {
        return dynamic_cast<Side*>(dn::Ref<dn::Component>(manager).Get());
    }

    static inline bool testBuild_ = false;
    static inline bool withoutAdUnits_ = false;
    bool quitting_ = false;
    dn::AnalyticsSdk analyticsSdk_;
};

}  // namespace kit
