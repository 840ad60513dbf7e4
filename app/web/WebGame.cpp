#include "app/web/WebGame.h"

#include <emscripten.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/core/Script.h"
#include "app/core/StateLine.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/UISystem.h"

namespace deepnib {

namespace {
constexpr float kScriptStep = 1.f / 60.f;
constexpr float kMaxFrameDelta = 0.1f;  // a page that was away resumes without a leap
}  // namespace

bool WebGame::Start(std::string& error) {
    if (!canvas_.Open()) {
        error = "this browser cannot show the game: it has no WebGL2 (see the message above)";
        return false;
    }
    dn::RendererConfig config;
    config.fontDir = "/fonts";
    config.scriptFontDir = "/fonts";
    if (!renderer_.Init(config)) {
        error = "the renderer could not start on this browser's WebGL2 (see above)";
        return false;
    }
    audio_.Open();
    renderer_.SetWorldScale(scale_.GetScale());
    if (!app_.Start(error)) return false;
    device_.Install();
    view_ = std::make_unique<SceneView>(app_.world(), app_.ui());
    canvas_.SetLifecycleListener([this](bool background) { SetBackground(background); });
    // Scripted frames step the game only; the next animation frame draws where the script left it.
    app_.SetFrameRunner([this] {
        if (!app_.quitRequested()) app_.Frame(kScriptStep);
    });
    return true;
}

void WebGame::HandleEvents() {
    for (const dn::WindowEvent& event : canvas_.PollEvents()) {
        switch (event.kind) {
            case dn::WindowEventKind::FingerDown:
            case dn::WindowEventKind::FingerMove:
            case dn::WindowEventKind::FingerUp:
                view_->DeliverFinger(event);
                break;
            case dn::WindowEventKind::Background:
            case dn::WindowEventKind::Foreground:  // heard at once, through the lifecycle listener
            case dn::WindowEventKind::Quit:
            case dn::WindowEventKind::Resize:
                break;  // a page is never closed from inside; the canvas follows its size
        }
    }
    app_.ui().SetScreenArea(canvas_.GetCanvas().GetArea());
    if (auto* stick = app_.world().FindObjectOfType<dn::FloatingJoystick>())
        stick->SetKeys(canvas_.KeyDirection());
}

// The game saves and reports its session here, before the browser stops giving the page frames (or closes
// it), as a phone game does when it goes to the background.
void WebGame::SetBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    audio_.SetPaused(background);
    if (background) {
        app_.Background();
    } else {
        lastFrameAt_ = -1.0;
        app_.Foreground();
    }
}

void WebGame::Frame(double nowMs) {
    HandleEvents();
    // In the background the game holds still until the page shows again, as on a phone.
    if (background_ || !app_.FatalError().empty()) return;
    const double started = emscripten_get_now();
    const float delta = lastFrameAt_ < 0
                            ? kScriptStep
                            : std::clamp(float((nowMs - lastFrameAt_) / 1000.0), 0.f, kMaxFrameDelta);
    if (lastFrameAt_ >= 0) {
        intervalMs_[framesDrawn_ % kWindow] = nowMs - lastFrameAt_;
        renderer_.SetWorldScale(scale_.OnFrame(nowMs - lastFrameAt_));
    }
    lastFrameAt_ = nowMs;
    app_.Frame(delta);
    if (!app_.FatalError().empty()) {
        DN_ERROR("%s", app_.FatalError().c_str());
        return;
    }
    Draw();
    app_.FrameDone();
    workMs_[framesDrawn_ % kWindow] = emscripten_get_now() - started;
    if (firstFrameAt_ < 0) firstFrameAt_ = nowMs;
    ++framesDrawn_;
    // The page shows the canvas, and counts play as begun, once the game has drawn a frame with its
    // interface filled in (its first frames lay the interface out).
    if (framesDrawn_ == kFramesBeforeShown)
        EM_ASM({
            if (Module.deepnibPlaying) Module.deepnibPlaying();
        });
}

void WebGame::Draw() {
    renderer_.Draw(view_->Build(), canvas_.GetCanvas());
}

std::string WebGame::State() {
    return BuildStateLine(app_).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string WebGame::RunScript(const std::string& text) {
    std::string error;
    auto script = ParseScript(text, false, error);
    if (!script) return error;
    deepnib::RunScript(*script, app_);
    return "";
}

double WebGame::AverageWorkMs() const {
    const long long n = std::min<long long>(framesDrawn_, kWindow);
    double sum = 0;
    for (long long i = 0; i < n; ++i) sum += workMs_[i];
    return n > 0 ? sum / double(n) : 0.0;
}

double WebGame::IntervalP95Ms() const {
    const long long n = std::min<long long>(std::max<long long>(framesDrawn_ - 1, 0), kWindow);
    if (n == 0) return 0.0;
    std::vector<double> sorted;
    for (long long i = 0; i < n; ++i) sorted.push_back(intervalMs_[(framesDrawn_ - 1 - i) % kWindow]);
    const auto at = sorted.begin() + std::min<long long>(n - 1, (n * 95 + 99) / 100 - 1);
    std::nth_element(sorted.begin(), at, sorted.end());
    return *at;
}

double WebGame::AverageIntervalMs() const {
    const long long n = std::min<long long>(std::max<long long>(framesDrawn_ - 1, 0), kWindow);
    double sum = 0;
    for (long long i = 0; i < n; ++i) sum += intervalMs_[(framesDrawn_ - 1 - i) % kWindow];
    return n > 0 ? sum / double(n) : 0.0;
}

}  // namespace deepnib
