#include "app/core/GameApp.h"

#include <cstdio>

#include "app/core/StateLine.h"
#include "game/city/CityComponents.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameData.h"
#include "game/hud/HudComponents.h"
#include "game/mine/MineComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "platform/ComponentRegistry.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/SceneComponents.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/ads/DemoAdNetwork.h"
#include "platform/camera/CameraComponents.h"
#include "platform/camera/CameraRig.h"
#include "platform/media/Haptics.h"
#include "platform/media/MediaComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/store/StoreReview.h"
#include "platform/tween/TweenComponents.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiComponents.h"
#include "services/BVManager.h"
#include "services/RequestManager.h"
#include "services/ServiceComponents.h"

namespace deepnib {

namespace {
// Finger ids of scripted touches; the window's own fingers use small ids from 0.
constexpr int kScriptFingerBase = 100;
constexpr int kScriptPrimary = 99;
}  // namespace

void RegisterAllComponents() {
    auto& registry = dn::ComponentRegistry::Instance();
    dn::RegisterSceneComponents(registry);
    dn::RegisterUiComponents(registry);
    dn::RegisterCameraComponents(registry);
    dn::RegisterMediaComponents(registry);
    dn::RegisterPhysicsComponents(registry);
    dn::RegisterTweenComponents(registry);
    RegisterCoreComponents(registry);
    RegisterServiceComponents(registry);
    RegisterMineComponents(registry);
    RegisterHudComponents(registry);
    RegisterCityComponents(registry);
    RegisterPresentationComponents(registry);
}

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    // The World tears its objects down first; the systems it calls while doing so must still exist.
    world_.reset();
}

bool GameApp::Start(std::string& error) {
    std::string dataDir = options_.dataDir.empty() ? dn::DefaultDataFolder() : options_.dataDir;
    if (!dn::EnsureFolder(dataDir)) {
        error = "cannot use the data folder " + dataDir + " (set another with --data-dir)";
        return false;
    }
    RegisterAllComponents();
    world_ = std::make_unique<dn::World>(dn::WorldOptions{options_.contentDir, dataDir, options_.seed, true});
    ui_ = std::make_unique<dn::UISystem>(*world_);
    tweens_ = std::make_unique<dn::TweenSystem>();
    rig_ = std::make_unique<dn::CameraRig>();
    physics_ = std::make_unique<dn::PhysicsSystem>();
    world_->AddSystem(physics_.get());
    world_->AddSystem(ui_.get());
    world_->AddSystem(tweens_.get());
    world_->AddSystem(rig_.get());

    dn::Haptics::Initialize();
    dn::Haptics::SetIsPhone(options_.headless);
    if (!GameData::StartShared(options_.contentDir)) {
        error = "the authored game values could not be loaded (see the message above)";
        return false;
    }

    BVManager::SetTestBuild(options_.dev);
    RequestManager::SetServiceUrlOverride(options_.analyticsUrl);
    // "none" is a build with no ad units at all; the others are how the demo network answers.
    BVManager::SetWithoutAdUnits(options_.adsMode == "none");
    if (options_.adsMode != "none") SetAdsMode(options_.adsMode);
    SetAdWatch(options_.adWatch);
    SetReviewMode(options_.review);
    if (!BVManager::CreateRoot(*world_)) {
        error = "the publisher kit could not start (see the message above)";
        return false;
    }

    const std::string boot = world_->buildScenes().empty() ? "Boot" : world_->buildScenes().front();
    if (!world_->LoadSceneNow(boot)) {
        error = world_->lastError();
        return false;
    }
    return true;
}

void GameApp::Frame(float realDelta) {
    world_->Frame(realDelta);
}

std::string GameApp::FatalError() const {
    return world_ ? world_->fatalError() : std::string();
}

void GameApp::StepOne() {
    if (quit_) return;  // a quit app runs no more frames, whatever the script still holds
    if (frameRunner_)
        frameRunner_();
    else
        Frame(1.f / 60.f);
}

void GameApp::RunFrames(int count) {
    for (int i = 0; i < count; ++i) StepOne();
}

void GameApp::TouchMine(int fingers) {
    auto centre = ui_->ElementCenter("TouchArea");
    if (!centre) {
        DN_WARN("touch: this scene has no \"TouchArea\"; the touch goes to the centre of the screen");
        centre = glm::vec2(540.f, 960.f);
    }
    for (int i = 0; i < fingers; ++i)
        ui_->PointerDown(kScriptFingerBase + i, *centre + glm::vec2(12.f * i, 0.f));
    StepOne();
    for (int i = 0; i < fingers; ++i)
        ui_->PointerUp(kScriptFingerBase + i, *centre + glm::vec2(12.f * i, 0.f));
    StepOne();
}

bool GameApp::Press(const std::string& objectName) {
    auto centre = ui_->ElementCenter(objectName);
    if (!centre) {
        dn::Trace::Record("press", objectName, nlohmann::json::array({nullptr}));
        return false;
    }
    dn::GameObject* hit = ui_->HitTest(*centre);
    dn::Trace::Record("press", objectName, nlohmann::json::array({hit ? hit->name() : std::string()}));
    ui_->PointerDown(kScriptPrimary, *centre);
    StepOne();
    ui_->PointerUp(kScriptPrimary, *centre);
    return hit != nullptr;
}

void GameApp::PointerDown(float x, float y) {
    primaryDown_ = true;
    ui_->PointerDown(kScriptPrimary, {x, y});
}

void GameApp::PointerMove(float x, float y) {
    if (primaryDown_) ui_->PointerMove(kScriptPrimary, {x, y});
}

void GameApp::PointerUp() {
    if (!primaryDown_) return;
    primaryDown_ = false;
    ui_->PointerUp(kScriptPrimary, ui_->PrimaryPointerPosition());
}

// The options and script words were checked when they were read, so a parse here cannot fail.
void GameApp::SetAdsMode(const std::string& mode) {
    dn::AdFillMode fill;
    if (dn::ParseAdFillMode(mode, fill)) dn::DemoAdModes::SetFill(fill);
}

void GameApp::SetAdWatch(const std::string& mode) {
    dn::AdWatchMode watch;
    if (dn::ParseAdWatchMode(mode, watch)) dn::DemoAdModes::SetWatch(watch);
}

void GameApp::SetReviewMode(const std::string& mode) {
    dn::ReviewMode review;
    if (dn::ParseReviewMode(mode, review)) dn::StoreReviewModes::Set(review);
}

void GameApp::Background() {
    if (background_) return;
    background_ = true;
    if (BVManager::instance) BVManager::instance->OnApplicationPause(true);
}

void GameApp::Foreground() {
    if (!background_) return;
    background_ = false;
    if (BVManager::instance) BVManager::instance->OnApplicationPause(false);
}

void GameApp::Quit() {
    if (quit_) return;
    quit_ = true;
    if (BVManager::instance) {
        BVManager::instance->OnApplicationQuit();  // sends the report and waits briefly for it to leave
    }
}

void GameApp::PrintState() {
    std::string line = BuildStateLine(*this).dump();
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

bool GameApp::Screenshot(const std::string& file) {
    if (!screenshotter_) {
        DN_WARN("screenshot %s: no window to take it from", file.c_str());
        return false;
    }
    return screenshotter_(file);
}

}  // namespace deepnib
