#include "app/WindowRunner.h"

#include <filesystem>

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/SceneView.h"
#include "app/core/GameApp.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/sound/SdlAudioBackend.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/UISystem.h"

namespace deepnib {

namespace {

constexpr float kScriptStep = 1.f / 60.f;
constexpr GLuint64 kFrameWaitNs = 1'000'000'000;

// Keeps the game at most one frame ahead of the GPU. Some drivers never block in a swap (Mesa's software
// rasteriser on an offscreen surface): frames would queue without bound, holding memory and making the
// window's last frame and its close lag far behind the game.
class FrameThrottle {
  public:
    ~FrameThrottle() { Release(); }
    void FrameDrawn() {  // after the frame's draw calls
        Release();
        drawn_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    // Waits until the GPU has finished the frame last marked drawn; at once if there is none.
    void WaitForDrawn() {
        if (drawn_) glClientWaitSync(drawn_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
        Release();
    }

  private:
    void Release() {
        if (drawn_) glDeleteSync(drawn_);
        drawn_ = nullptr;
    }

    GLsync drawn_ = nullptr;
};

// The game in a window: events in, one game frame, the frame before it presented, this one drawn.
class WindowedGame {
  public:
    explicit WindowedGame(const AppOptions& options) : options_(options), app_(options) {}

    int Run(const std::vector<ScriptCommand>* script);

  private:
    bool Open();
    void HandleEvents(bool scripted);
    void Step(float delta);
    bool Shoot(const std::string& file);
    bool WriteShot(const std::string& file);
    bool PastRunLength(long long frames);
    void FollowScreen();

    const AppOptions& options_;
    // Destroyed bottom-up: the game goes before the sound device it plays on, the renderer before its
    // context.
    dn::Window window_;
    dn::Renderer renderer_;
    FrameThrottle throttle_;
    dn::SdlAudioBackend audio_;
    GameApp app_;
    std::unique_ptr<SceneView> view_;
    bool background_ = false;
    bool framePending_ = false;  // drawn, not yet presented
    bool timedShotDone_ = false;
    int frameRate_ = 0;
};

// The Japanese, Korean and Chinese faces: an installed game's beside its content, a build's in its folder.
std::string ScriptFontFolder(const std::string& contentDir) {
    std::error_code ec;
    const std::string installed = contentDir + "/fonts";
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return DEEPNIB_BUILD_FONT_DIR;
}

bool WindowedGame::Open() {
    // Portrait 540 x 960 points unless asked otherwise, resizable, high-DPI, vsync, 60 fps, multisampled
    // unless on a CPU rasteriser.
    dn::WindowConfig config;
    config.iconFile = options_.contentDir + "/icons/deepnib-128.png";
    config.size = {options_.windowWidth, options_.windowHeight};
    if (!window_.Open(config)) return false;
    window_.SetSafeInsets(glm::vec4(options_.insetTop, 0.f, options_.insetBottom, 0.f));
    dn::RendererConfig renderer;
    renderer.scriptFontDir = ScriptFontFolder(options_.contentDir);
    if (!renderer_.Init(renderer)) {
        DN_ERROR("window: the renderer could not start on driver %s (see above)",
                 window_.GetVideoDriver().c_str());
        return false;
    }
    frameRate_ = config.targetFrameRate;
    return true;
}

int WindowedGame::Run(const std::vector<ScriptCommand>* script) {
    if (!Open()) {
        DN_ERROR("no window could be opened (see the message above); --headless plays without one");
        return kNoWindowExitCode;
    }
    audio_.Open();
    std::string error;
    if (!app_.Start(error)) {
        DN_ERROR("%s", error.c_str());
        return 1;
    }
    view_ = std::make_unique<SceneView>(app_.world(), app_.ui());
    FollowScreen();
    app_.SetScreenshotter([this](const std::string& file) { return Shoot(file); });

    if (script) {
        // Scripted frames are steps of 1/60 s of game time, as headless; only a display's vsync paces them,
        // so an offscreen run goes as fast as the machine draws.
        window_.SetTargetFrameRate(0);
        frameRate_ = 0;
        // Once the window closed, whatever the script still holds runs no more frames.
        app_.SetFrameRunner([this] {
            HandleEvents(true);
            if (!app_.quitRequested()) Step(kScriptStep);
        });
        RunScript(*script, app_);
    } else {
        for (long long frames = 0; !app_.quitRequested() && !PastRunLength(frames); ++frames) {
            HandleEvents(false);
            if (app_.quitRequested()) break;
            Step(window_.WaitNextFrame());
            app_.FrameDone();
            if (!app_.FatalError().empty()) break;
        }
    }

    if (!options_.screenshotFile.empty() && !timedShotDone_)
        DN_WARN("screenshot %s: the run ended before %.2f s", options_.screenshotFile.c_str(),
                options_.screenshotAt);
    if (!app_.FatalError().empty()) {
        DN_ERROR("%s", app_.FatalError().c_str());
        return 1;
    }
    if (!app_.quitRequested()) app_.Quit();
    return 0;
}

bool WindowedGame::PastRunLength(long long frames) {
    if (options_.frames >= 0) return frames >= options_.frames;
    if (options_.seconds >= 0) return app_.world().time().unscaledTime >= options_.seconds;
    return false;
}

// A scripted run is played by its script alone: the desktop's fingers and focus changes stay out of it, so
// it repeats exactly. Closing the window ends any run.
void WindowedGame::HandleEvents(bool scripted) {
    for (const dn::WindowEvent& event : window_.PollEvents()) {
        switch (event.kind) {
            case dn::WindowEventKind::FingerDown:
            case dn::WindowEventKind::FingerMove:
            case dn::WindowEventKind::FingerUp:
                if (!scripted) view_->DeliverFinger(event);
                break;
            case dn::WindowEventKind::Background:
                if (scripted) break;
                background_ = true;
                framePending_ = false;  // stale by the time the game comes back
                audio_.SetPaused(true);
                app_.Background();
                break;
            case dn::WindowEventKind::Foreground:
                if (scripted) break;
                background_ = false;
                audio_.SetPaused(false);
                app_.Foreground();
                break;
            case dn::WindowEventKind::Quit:
                app_.Quit();
                break;
            case dn::WindowEventKind::Resize:
                FollowScreen();
                break;
        }
    }
    // A player at a desk drives the city's stick with the arrow keys or WASD.
    if (!scripted)
        if (auto* stick = app_.world().FindObjectOfType<dn::FloatingJoystick>())
            stick->SetKeys(window_.KeyDirection());
}

// The interface lays out on the window as it now is.
void WindowedGame::FollowScreen() {
    app_.ui().SetScreenArea(window_.GetCanvas().GetArea());
}

void WindowedGame::Step(float delta) {
    // In the background the game holds still, as on a phone, and nothing is drawn to a window that may be
    // hidden (a swap there can block until it shows again).
    if (background_) return;
    app_.Frame(delta);
    const int requested = app_.world().time().targetFrameRate;
    if (frameRate_ > 0 && requested > 0 && requested != frameRate_) {
        window_.SetTargetFrameRate(requested);
        frameRate_ = requested;
    }
    const dn::RenderFrame& frame = view_->Build();
    // The frame drawn last step goes on screen only now: the GPU (on a CPU rasteriser, the other cores)
    // drew it while the game stepped and filmed this one, and while the loop waited for this step's turn.
    if (framePending_) {
        throttle_.WaitForDrawn();
        window_.Present();
    }
    renderer_.Draw(frame, window_.GetCanvas());
    throttle_.FrameDrawn();
    framePending_ = true;
    if (!options_.screenshotFile.empty() && !timedShotDone_ &&
        app_.world().time().unscaledTime >= options_.screenshotAt) {
        timedShotDone_ = true;
        WriteShot(options_.screenshotFile);
    }
}

// Between frames the back buffer holds nothing worth keeping, so the scene is drawn again as it stands.
bool WindowedGame::Shoot(const std::string& file) {
    renderer_.Draw(view_->Build(), window_.GetCanvas());
    return WriteShot(file);
}

// The frame just drawn, before it is presented.
bool WindowedGame::WriteShot(const std::string& file) {
    const dn::Screenshot shot = dn::Screenshot::Capture(window_.GetDrawableSize());
    if (shot.IsEmpty()) {
        DN_WARN("screenshot %s: the window has no pixels to take", file.c_str());
        return false;
    }
    return shot.WritePng(file);
}

}  // namespace

int RunWindow(const AppOptions& options, const std::vector<ScriptCommand>* script) {
    WindowedGame game(options);
    return game.Run(script);
}

}  // namespace deepnib
