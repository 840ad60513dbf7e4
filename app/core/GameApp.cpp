/*
 * Builds one run of the game and lets a runner or a script drive it. Start assembles the World,
 * its systems, the kit root and the first scene; the pointer and frame methods dereference these,
 * so it has to come first. Scripted commands put pointer events into the UI system and then run
 * frames through StepOne, so the game meets them as it would a finger. The quit, background and
 * pointer flags turn repeated lifecycle calls and stray moves or lifts into no-ops.
 */
#include "app/core/GameApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/core/AllComponents.h"
#include "app/core/StateLine.h"
#include "game/city/CityComponents.h"
#include "game/city/PenCarController.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameData.h"
#include "game/core/SaveManager.h"
#include "game/hud/HudComponents.h"
#include "game/mine/MineComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "platform/ComponentRegistry.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/SceneComponents.h"
#include "platform/Strings.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/ads/DemoAdNetwork.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraComponents.h"
#include "platform/camera/CameraRig.h"
#include "platform/media/Haptics.h"
#include "platform/media/MediaComponents.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/store/StoreReview.h"
#include "platform/tween/TweenComponents.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/LocalizedTextSystem.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiComponents.h"
#include "services/BVManager.h"
#include "services/I18nManager.h"
#include "services/RequestManager.h"
#include "services/ServiceComponents.h"

namespace deepnib {

namespace {
// Finger ids of scripted touches; the window's own fingers use small ids from 0.
constexpr int kScriptFingerBase = 100;
// The pointer and the stick have ids of their own, so a `down` can stay held while a later `stick`
// runs.
constexpr int kScriptPrimary = 99;
constexpr int kScriptStick = 98;
// Matches the 1/60 s step that StepOne falls back to: 1.5 scripted seconds become 90 frames.
constexpr double kFps = 60.0;

// How far from the panel's centre the finger goes for a deflection of 1. Without a joystick in the
// scene, 140 stands in.
float StickRange(dn::World& world) {
    auto* stick = world.FindObjectOfType<dn::FloatingJoystick>();
    return stick ? stick->handleRange : 140.f;
}

// The x-z rectangle of an object's box trigger in the world (triggers in the city are never turned).
bool TriggerRect(dn::GameObject& object, glm::vec2& min, glm::vec2& max) {
    auto* box = object.GetComponent<dn::BoxCollider>();
    if (!box) return false;
    // The centre passes through the whole transform but the size only through the scale, which is
    // why this holds just for unturned boxes. The y of `min` and `max` carries world z.
    const glm::vec3 centre = object.transform().TransformPoint(box->center);
    const glm::vec3 half = box->size * 0.5f * object.transform().lossyScale();
    // A negative scale gives a negative half size; abs keeps `min` below `max`.
    min = {centre.x - std::abs(half.x), centre.z - std::abs(half.z)};
    max = {centre.x + std::abs(half.x), centre.z + std::abs(half.z)};
    return true;
}

// The stick direction (x right, y forward) that a person would steer: along the avenue at x = 0 to the
// target's depth, then sideways into it. A target at the car's depth is driven at straight.
glm::vec2 SteerToward(glm::vec2 car, glm::vec2 target) {
    // For a target at (6, 10), a car at (5, 0) is off the avenue and steers by (-5, 0), straight
    // back to it. At (1, 0) it steers by (-0.3, 10), forward with a slight pull to the middle. At
    // (1, 9) the depth gap is within 1.2, so it turns in by (5, 1).
    constexpr float kAvenueHalf = 1.5f, kAtDepth = 1.2f;
    const float dz = target.y - car.y;
    glm::vec2 d;
    if (std::abs(dz) > kAtDepth && std::abs(car.x) > kAvenueHalf)
        d = {-car.x, 0.f};
    else if (std::abs(dz) > kAtDepth)
        d = {-car.x * 0.3f, dz};
    else
        d = {target.x - car.x, dz};
    // A length of 2 or more gives full deflection, 1 gives half, and 0.4 is raised to the floor of
    // 0.3. Next to zero there is no direction to divide out, so the stick rests.
    const float length = glm::length(d);
    if (length < 1e-4f) return glm::vec2(0.f);
    // Full deflection far off; gentler when near, but never inside the dead zone.
    return d / length * std::clamp(length / 2.f, 0.3f, 1.f);
}
}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

// Members are destroyed in reverse order of declaration, which would take world_ last, after the
// systems; hence the explicit reset.
GameApp::~GameApp() {
    // The World tears its objects down first; the systems it calls while doing so must still exist.
    world_.reset();
}

// Stops at the first step that fails, with `error` filled in. What was built by then stays until
// the destructor runs.
bool GameApp::Start(std::string& error) {
    std::string dataDir = options_.dataDir.empty() ? dn::DefaultDataFolder() : options_.dataDir;
    if (!dn::EnsureFolder(dataDir)) {
        error = "cannot use the data folder " + dataDir + " (set another with --data-dir)";
        return false;
    }
    // Has to precede the first template or scene, which name component classes.
    RegisterAllComponents();
    world_ = std::make_unique<dn::World>(dn::WorldOptions{options_.contentDir, dataDir, options_.seed, true});
    ui_ = std::make_unique<dn::UISystem>(*world_);
    texts_ = std::make_unique<dn::LocalizedTextSystem>();
    tweens_ = std::make_unique<dn::TweenSystem>();
    rig_ = std::make_unique<dn::CameraRig>();
    physics_ = std::make_unique<dn::PhysicsSystem>();
    // The World receives plain pointers; ownership stays with the unique_ptr members, which
    // therefore have to outlive it.
    world_->AddSystem(physics_.get());
    world_->AddSystem(ui_.get());
    world_->AddSystem(texts_.get());
    world_->AddSystem(tweens_.get());
    world_->AddSystem(rig_.get());

    dn::Haptics::Initialize();
    dn::Haptics::SetIsPhone(options_.headless);
    if (!GameData::StartShared(options_.contentDir)) {
        error = "the authored game values could not be loaded (see the message above)";
        return false;
    }

    // The kit's localisation picks the language as its root wakes: the run's own, the stored choice, the
    // player's locale, English.
    if (dn::Strings::Languages().empty() && !dn::Strings::Load(options_.contentDir, error)) return false;
    // This and the kit settings below go in before CreateRoot, because the language is picked as
    // the root wakes and a later call would miss that.
    kit::I18nManager::SetLaunchLanguages(options_.language, options_.preferredLanguages);

    kit::BVManager::SetTestBuild(options_.dev);
    kit::RequestManager::SetServiceUrlOverride(options_.analyticsUrl);
    // "none" is a build with no ad units at all; the others are how the demo network answers.
    kit::BVManager::SetWithoutAdUnits(options_.adsMode == "none");
    // "none" is settled by leaving out the ad units, so it is not passed on as a way of answering.
    if (options_.adsMode != "none") SetAdsMode(options_.adsMode);
    SetAdWatch(options_.adWatch);
    SetReviewMode(options_.review);
    if (!kit::BVManager::CreateRoot(*world_)) {
        error = "the publisher kit could not start (see the message above)";
        return false;
    }

    // The store review prompt lives beside the kit root for the whole run (its object survives scene loads),
    // so the first finished building of an installation, and of the second city, can ask once.
    if (!world_->Instantiate("AppReview", glm::vec3(0.f), dn::kNoRotation)) {
        error = "the review prompt could not be made from templates/AppReview.json (see the message above)";
        return false;
    }

    // Without a build list the scene is "Boot", whose file is also what FindContentFolder looks
    // for in a folder.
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
    // Before Start has made the World there is nothing to report, so the answer is empty.
    return world_ ? world_->fatalError() : std::string();
}

void GameApp::FrameDone() {
    SaveManager::MakeDueSave();
}

void GameApp::StepOne() {
    if (quit_) return;  // a quit app runs no more frames, whatever the script still holds
    if (frameRunner_)
        frameRunner_();
    else
        Frame(1.f / 60.f);
    // Done here for both routes, so an installed frame runner need not call it itself.
    FrameDone();
}

// Once the app has quit, the remaining turns fall through, since StepOne returns at once.
void GameApp::RunFrames(int count) {
    for (int i = 0; i < count; ++i) StepOne();
}

// Takes exactly two frames, one with the fingers down and one after the lift; the tap loop in
// RunScript counts on that. Three fingers use ids 100 to 102, at 0, 12 and 24 to the right of the
// centre.
void GameApp::TouchMine(int fingers) {
    auto centre = ui_->ElementCenter("TouchArea");
    if (!centre) {
        DN_WARN("touch: this scene has no \"TouchArea\"; the touch goes to the centre of the screen");
        // Half of the 1080 x 1920 screen that scripts address.
        centre = glm::vec2(540.f, 960.f);
    }
    for (int i = 0; i < fingers; ++i)
        ui_->PointerDown(kScriptFingerBase + i, *centre + glm::vec2(12.f * i, 0.f));
    // Without a frame between down and up, no frame would see the fingers held.
    StepOne();
    for (int i = 0; i < fingers; ++i)
        ui_->PointerUp(kScriptFingerBase + i, *centre + glm::vec2(12.f * i, 0.f));
    StepOne();
}

// True means that something lay under the element's centre, not that the named object itself took
// the press: another object may cover it. The trace tells these apart, with null for an element
// not found, an empty name for nothing hit, and otherwise the name of what was hit.
bool GameApp::Press(const std::string& objectName) {
    auto centre = ui_->ElementCenter(objectName);
    if (!centre) {
        dn::Trace::Record("press", objectName, nlohmann::json::array({nullptr}));
        return false;
    }
    // The name is read before the frame runs. The press may destroy the object, so afterwards the
    // pointer is only compared with null.
    dn::GameObject* hit = ui_->HitTest(*centre);
    dn::Trace::Record("press", objectName, nlohmann::json::array({hit ? hit->name() : std::string()}));
    ui_->PointerDown(kScriptPrimary, *centre);
    StepOne();
    // No frame follows the lift, unlike in TouchMine; a script that wants to see the effects play
    // out has to run some.
    ui_->PointerUp(kScriptPrimary, *centre);
    return hit != nullptr;
}

// Presses a world object by projecting it onto the screen once. The finger then stays at that
// point, even if the object or the camera moves during the hold.
bool GameApp::Hold(const std::string& objectName, double seconds) {
    const dn::GameObject* target = world_->FindObjectByName(objectName);
    const dn::Camera* camera = dn::Camera::Main(*world_);
    glm::vec3 screen(0.f);
    dn::Rect view;
    if (target && camera) {
        view = camera->ViewRect();
        const dn::Transform& t = target->transform();
        // Aims above the object's origin by a quarter of its vertical scale: 0.5 units for a scale
        // of 2.
        screen = camera->WorldToScreenPoint(t.position() + glm::vec3(0.f, 0.25f * t.lossyScale().y, 0.f));
    }
    // With no target or no camera `screen` is still zero, so this is false; the chain below then
    // names the earliest cause.
    const bool onScreen = screen.z > 0.f && screen.x >= view.Min().x && screen.y >= view.Min().y &&
                          screen.x <= view.Max().x && screen.y <= view.Max().y;
    const char* why = !target     ? "no active object of that name"
                      : !camera   ? "no main camera"
                      : !onScreen ? "it is not on screen"
                                  : nullptr;
    if (why) {
        DN_WARN("hold %s: %s", objectName.c_str(), why);
        dn::Trace::Record("hold", objectName, nlohmann::json::array({false}));
        return false;
    }
    dn::Trace::Record("hold", objectName, nlohmann::json::array({true}));
    PointerDown(screen.x, screen.y);
    RunFrames(int(std::llround(seconds * kFps)));
    PointerUp();
    return true;
}

void GameApp::PointerDown(float x, float y) {
    primaryDown_ = true;
    ui_->PointerDown(kScriptPrimary, {x, y});
}

void GameApp::PointerMove(float x, float y) {
    // A move with no finger down is dropped.
    if (primaryDown_) ui_->PointerMove(kScriptPrimary, {x, y});
}

void GameApp::PointerUp() {
    if (!primaryDown_) return;
    primaryDown_ = false;
    // `up` carries no position, so the UI system is asked where its pointer is.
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
    // Repeats are ignored, so the kit sees pause and resume strictly in turn.
    if (background_) return;
    background_ = true;
    SaveManager::FinishWriting();  // a phone may end a backgrounded app without a word
    if (kit::BVManager::instance) kit::BVManager::instance->OnApplicationPause(true);
}

void GameApp::Foreground() {
    if (!background_) return;
    background_ = false;
    if (kit::BVManager::instance) kit::BVManager::instance->OnApplicationPause(false);
}

void GameApp::Quit() {
    // A second quit would otherwise notify the kit again.
    if (quit_) return;
    quit_ = true;
    // The save is finished before the wait for the report, so the record does not depend on how
    // that goes.
    SaveManager::FinishWriting();
    if (kit::BVManager::instance) {
        kit::BVManager::instance->OnApplicationQuit();  // sends the report and waits briefly for it to leave
    }
}

void GameApp::PrintState() {
    // An indent of -1 keeps the state on one line, and `replace` swaps invalid UTF-8 for a
    // substitute character where dump would otherwise throw.
    std::string line = BuildStateLine(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fprintf(stdout, "%s\n", line.c_str());
    // Output to a pipe is buffered; the flush lets a reader have the line while the game still
    // runs.
    std::fflush(stdout);
}

void GameApp::Stick(float dx, float dy, double seconds) {
    const int frames = int(std::llround(seconds * kFps));
    auto centre = ui_->ElementCenter("JoystickPanel");
    if (!centre) {
        DN_WARN(
            "stick: no \"JoystickPanel\" on screen (it shows in the city view); the time passes untouched");
        // The frames run all the same, so later commands keep their place in time.
        RunFrames(frames);
        return;
    }
    // Scripts count up as positive while screen y grows downward, hence the minus. With a range of
    // 140, `stick 0 1 2` holds the finger 140 above the centre for 120 frames.
    const glm::vec2 held = *centre + glm::vec2(dx, -dy) * StickRange(*world_);
    // Landing on the centre before moving makes the drag span exactly the deflection asked for.
    ui_->PointerDown(kScriptStick, *centre);
    ui_->PointerMove(kScriptStick, held);
    RunFrames(frames);
    ui_->PointerUp(kScriptStick, held);
}

// Steers anew before each frame from the car's current position, and stops on arrival, when time
// runs out, on quit, or when the car or the target is gone.
bool GameApp::Drive(const std::string& objectName, double seconds) {
    const int frames = int(std::llround(seconds * kFps));
    auto centre = ui_->ElementCenter("JoystickPanel");
    dn::GameObject* target = world_->FindObjectByName(objectName);
    glm::vec2 min{0.f}, max{0.f};
    // The order matters: TriggerRect dereferences the target, so the null test has to come before
    // it.
    const char* why = !centre   ? "no \"JoystickPanel\" on screen (it shows in the city view)"
                      : !target ? "no active object of that name"
                      : !TriggerRect(*target, min, max)               ? "the object has no box trigger"
                      : !world_->FindObjectOfType<PenCarController>() ? "no car in this scene"
                                                                      : nullptr;
    if (why) {
        DN_WARN("drive %s: %s", objectName.c_str(), why);
        dn::Trace::Record("drive", objectName, nlohmann::json::array({false}));
        return false;
    }
    // A frame may destroy either object, so both are held by reference objects and looked up again
    // on each turn instead of by raw pointer.
    const dn::ObjectRef targetRef(target);
    const dn::Ref<PenCarController> carRef(world_->FindObjectOfType<PenCarController>());
    const float range = StickRange(*world_);
    ui_->PointerDown(kScriptStick, *centre);
    // Starts at the centre so that the lift has a valid position even when the loop ends before
    // its first move.
    glm::vec2 held = *centre;
    bool reached = false;
    for (int i = 0; i < frames && !quit_; ++i) {
        PenCarController* car = carRef.Get();
        dn::GameObject* goal = targetRef.Get();
        // Reading the box again each turn follows a target that moves.
        if (!car || !goal || !TriggerRect(*goal, min, max)) break;
        const glm::vec3 p = car->transform().position();
        // Tested before steering, so a car that already stands inside succeeds without being
        // driven. `min.y` and `max.y` are depths along z.
        if (p.x > min.x && p.x < max.x && p.z > min.y && p.z < max.y) {
            reached = true;
            break;
        }
        const glm::vec2 steer = SteerToward({p.x, p.z}, (min + max) * 0.5f);
        held = *centre + glm::vec2(steer.x, -steer.y) * range;
        ui_->PointerMove(kScriptStick, held);
        StepOne();
    }
    ui_->PointerUp(kScriptStick, held);
    // One more frame lets the physics step that sees the car inside deliver its trigger contacts.
    if (reached) StepOne();
    dn::Trace::Record("drive", objectName, nlohmann::json::array({reached}));
    return reached;
}

bool GameApp::Screenshot(const std::string& file) {
    // A run without an installed screenshot taker refuses here, since calling an empty
    // std::function would throw.
    if (!screenshotter_) {
        DN_WARN("screenshot %s: no window to take it from", file.c_str());
        return false;
    }
    return screenshotter_(file);
}

}  // namespace deepnib
