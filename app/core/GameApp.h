#pragma once
// The game as one object: a World with its systems, the kit root, the boot scene, and the ways a
// finger, a script or the phone's lifecycle reach it. The window and the headless runner drive the same
// GameApp, so both take the same code paths.
#include <functional>
#include <memory>
#include <string>

#include "app/core/AppOptions.h"
#include "app/core/Script.h"

namespace dn {
class World;
class UISystem;
class LocalizedTextSystem;
class TweenSystem;
class CameraRig;
class PhysicsSystem;
}  // namespace dn

namespace deepnib {

class GameApp : public ScriptHost {
  public:
    explicit GameApp(AppOptions options);
    ~GameApp() override;

    // Builds the World, registers every component, creates the kit root and opens the boot scene.
    // False with a message naming the fault (a content file, the data folder) when the game cannot start.
    bool Start(std::string& error);
    // One frame of `realDelta` seconds.
    void Frame(float realDelta);
    // What waits for the frame to be done and drawn, in its slack: the periodic save's copy of the record.
    // Every runner calls it once a frame is on its way to the screen (StepOne does for scripted frames).
    void FrameDone();
    // A fatal fault met while running (a scene that could not load); empty while all is well.
    std::string FatalError() const;
    bool quitRequested() const { return quit_; }

    dn::World& world() { return *world_; }
    dn::UISystem& ui() { return *ui_; }
    dn::CameraRig& cameraRig() { return *rig_; }
    const AppOptions& options() const { return options_; }

    // ScriptHost: scripted play between frames.
    void RunFrames(int count) override;
    void TouchMine(int fingers) override;
    bool Press(const std::string& objectName) override;
    void PointerDown(float x, float y) override;
    void PointerMove(float x, float y) override;
    void PointerUp() override;
    void SetAdsMode(const std::string& mode) override;
    void SetAdWatch(const std::string& mode) override;
    void SetReviewMode(const std::string& mode) override;
    void Background() override;
    void Foreground() override;
    void Quit() override;
    void PrintState() override;
    bool Screenshot(const std::string& file) override;
    void Stick(float dx, float dy, double seconds) override;
    // Drives like a player: out to the avenue (x = 0) unless the target is beside the car, along it, and
    // sideways into the target, until the car's centre stands inside the target's trigger box.
    bool Drive(const std::string& objectName, double seconds) override;
    bool Hold(const std::string& objectName, double seconds) override;

    // The window build installs its own screenshot taker.
    void SetScreenshotter(std::function<bool(const std::string&)> fn) { screenshotter_ = std::move(fn); }
    // Where scripted frames go: the headless runner steps the World, the window also draws and presents.
    void SetFrameRunner(std::function<void()> fn) { frameRunner_ = std::move(fn); }

  private:
    void StepOne();

    AppOptions options_;
    std::unique_ptr<dn::World> world_;
    std::unique_ptr<dn::UISystem> ui_;
    std::unique_ptr<dn::LocalizedTextSystem> texts_;
    std::unique_ptr<dn::TweenSystem> tweens_;
    std::unique_ptr<dn::CameraRig> rig_;
    std::unique_ptr<dn::PhysicsSystem> physics_;
    std::function<bool(const std::string&)> screenshotter_;
    std::function<void()> frameRunner_;
    bool quit_ = false;
    bool background_ = false;
    bool primaryDown_ = false;
};

}  // namespace deepnib
