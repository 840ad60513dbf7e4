/*
 * Creates and owns the kit root, and passes the game's level and lifecycle calls on to the
 * managers. Awake claims the shared references first, then loads the configuration, opens the
 * analytics SDK and fills the core's interval hook; OnDestroy takes the references and the hook
 * back. The forwarding methods test a manager's reference before using it, so a manager that is
 * not there costs only its own part of the work.
 */
#include "services/BVManager.h"

#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/World.h"
#include "services/AnalyticsManager.h"
#include "services/BVDataManager.h"
#include "services/KitHooks.h"
#include "services/RequestManager.h"

namespace kit {

bool BVManager::CreateRoot(dn::World& world) {
    // A null result is an error only when no root is alive. The return value asks the same
    // question, so it is true for a second call that finds the first root in place.
    if (!world.Instantiate(kTemplateName, glm::vec3(0.f), dn::kNoRotation) && !instance)
        DN_ERROR(
            "[Corelay] the kit root could not be made from templates/%s.json; the game runs without ads "
            "and analytics",
            kTemplateName);
    return bool(instance);
}

void BVManager::Awake() {
    if (instance && instance.Get() != this) {
        // Deactivated first, so none of the copy's managers wakes up and takes the first root's place.
        gameObject().SetActive(false);
        // Returning here leaves the first root's configuration, analytics log and hook untouched.
        Destroy(&gameObject());
        return;
    }
    // Both references must be set before the managers wake at -15 and later, since BelongsToRoot
    // compares against BVMANAGER.
    instance = this;
    BaseManager::BVMANAGER = this;
    world().DontDestroyOnLoad(&gameObject());

    std::string error;
    if (!BVConfig::Load(world().contentDir(), bvConfig, error))
        DN_ERROR("[Corelay][CONFIG] %s; the kit runs with the settings it could read", error.c_str());
    // This and the next block edit the loaded copy, so they have to follow Load, which would
    // otherwise overwrite them.
    if (withoutAdUnits_) {
        for (std::string* unit :
             {&bvConfig.AndroidInterstitial, &bvConfig.AndroidRewarded, &bvConfig.AndroidBanner,
              &bvConfig.IosInterstitial, &bvConfig.IosRewarded, &bvConfig.IosBanner})
            unit->clear();
    }
    if (!testBuild_) {
        bvConfig.activeLogs = 0;
        bvConfig.abTestingDebugLog = false;
    }
    analyticsSdk_.Open(world().dataDir());
    // The lambda holds this root's address, so it must not outlive the root; OnDestroy clears it.
    KitHooks::setInterstitialInterval = [this](float seconds) { bvConfig.InterstitialInterval = seconds; };
    DN_INFO("[Corelay] BVManager : Initialize !");
}

void BVManager::Start() {
    if (!dataManager) return;
    // The test is for equality, so the event belongs to the twentieth launch alone: launches 19
    // and 21 both return here, though each is still counted.
    if (dataManager->Increment(BVDataManager::kLaunchNb) != 20) return;
    if (Attribution* mmp = attribution())
        mmp->AddInitializedHandler([] {
            // The handler runs later, from the attribution service's Init, so it looks the root up
            // again instead of keeping a pointer that may have gone by then.
            if (Attribution* later = instance ? instance->attribution() : nullptr)
                later->SendEvent("20_game_launch");
        });
}

void BVManager::AddCustomEvent(int key, int amount) {
    if (BVManager* kit = instance.Get())
        if (AnalyticsManager* analytics = kit->analyticsManager.Get()) analytics->AddCustomEvent(key, amount);
}

void BVManager::OnGameStarted(int level) {
    // The flag pairs each start with one finish, which keeps a repeated call from counting the
    // same game twice.
    if (HasGameStarted) return;
    HasGameStarted = true;
    if (analyticsManager) analyticsManager->OnGameStarted(level);
    if (dataManager) dataManager->Increment(BVDataManager::kGamesPlayedNb);
}

void BVManager::OnGameFinished(bool levelComplete, float score) {
    if (!HasGameStarted) return;
    HasGameStarted = false;
    if (analyticsManager) analyticsManager->OnGameFinished(levelComplete, score);
    if (dataManager) {
        dataManager->Increment(BVDataManager::kLevelsFinishedNb);
        // A won level raises both counters and a lost one only the first, so wins stay a subset of
        // finished levels.
        if (levelComplete) dataManager->Increment(BVDataManager::kLevelsWonNb);
    }
}

void BVManager::OnApplicationPause(bool paused) {
    if (analyticsManager) analyticsManager->OnApplicationPause(paused);
}

void BVManager::OnApplicationQuit() {
    // Set first, so isQuitting() is already true while analytics ends its session.
    quitting_ = true;
    if (analyticsManager) analyticsManager->OnApplicationQuit();
    // Flushing comes after analytics has ended the session, so a report posted there is still
    // waited for.
    if (requestManager) requestManager->FlushForQuit();
}

void BVManager::OnDestroy() {
    // A discarded second root also gets here and must not clear the live root's references.
    if (instance.Get() != this) return;
    instance.Reset();
    BaseManager::BVMANAGER = nullptr;
    KitHooks::setInterstitialInterval = nullptr;
}

namespace {
// These statics belong to the process rather than to a root, so they need a reset of their own.
[[maybe_unused]] const bool kKitRegistered = dn::ProcessState::Register("publisher kit", [] {
    BVManager::SetTestBuild(false);
    BVManager::SetWithoutAdUnits(false);
    BVManager::instance = nullptr;
    BaseManager::BVMANAGER = nullptr;
    KitHooks::setInterstitialInterval = nullptr;
});
}  // namespace

}  // namespace kit
