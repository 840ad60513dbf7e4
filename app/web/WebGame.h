#pragma once
// The game in a web page: the page's canvas in, one game frame per animation frame, the frame drawn; the
// browser shows it when the frame returns. Scripts from the page's JavaScript handle run between frames
// as headless runs do (each scripted frame is 1/60 s of game time), so a test can steer the game and read
// its state line while real touches play it.
#include <memory>
#include <string>

#include "app/SceneView.h"
#include "app/core/GameApp.h"
#include "platform/render/AdaptiveRenderScale.h"
#include "platform/render/Renderer.h"
#include "platform/web/WebAudioBackend.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebDevice.h"

namespace deepnib {

class WebGame {
  public:
    // renderScale: the share of the screen's pixels the 3D view draws at, from 0.5 to 1; 0 adapts it to
    // the frame rate (AdaptiveRenderScale).
    WebGame(const AppOptions& options, float renderScale) : options_(options), app_(options) {
        if (renderScale > 0) scale_.Fix(renderScale);
    }

    // Opens the canvas and the renderer, then the sound and the game. False with a message when the game
    // cannot start here.
    bool Start(std::string& error);
    // One animation frame at `nowMs` (the page's clock, milliseconds).
    void Frame(double nowMs);

    std::string State();  // the state line, as the `state` command prints it
    // Runs the commands of `text` now; "" on success, else the script error.
    std::string RunScript(const std::string& text);

    // Milliseconds: the average over the last frames of the game's own work per frame (step, filming and
    // GL calls), and of the time between animation frames (what the player sees).
    double AverageWorkMs() const;
    double AverageIntervalMs() const;
    double IntervalP95Ms() const;  // the 95th percentile of the time between animation frames, same frames
    float RenderScale() const { return renderer_.GetWorldScale(); }
    double FirstFrameAtMs() const { return firstFrameAt_; }  // page clock when the first frame was drawn
    long long FramesDrawn() const { return framesDrawn_; }

  private:
    void HandleEvents();
    void SetBackground(bool background);
    void Draw();

    static constexpr int kWindow = 120;
    static constexpr int kFramesBeforeShown = 3;  // the page shows the canvas after this many

    AppOptions options_;
    // Destroyed bottom-up: the game before the sound it plays on, the renderer before its context.
    dn::WebCanvas canvas_;
    dn::Renderer renderer_;
    dn::AdaptiveRenderScale scale_;
    dn::WebAudioBackend audio_;
    dn::WebDevice device_;
    GameApp app_;
    std::unique_ptr<SceneView> view_;
    bool background_ = false;
    double lastFrameAt_ = -1.0;
    double firstFrameAt_ = -1.0;
    long long framesDrawn_ = 0;
    double workMs_[kWindow] = {};
    double intervalMs_[kWindow] = {};
};

}  // namespace deepnib
