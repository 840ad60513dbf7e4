#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (through libepoxy), frame pacing and plain events.
// Needs SDL2 and a GL 3.3 driver. Headless runs use SDL_VIDEODRIVER=offscreen with LIBGL_ALWAYS_SOFTWARE=1
// (Mesa's llvmpipe) or an X server such as xvfb-run. One window per process: it takes every SDL event.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/FramePacer.h"
#include "platform/render/ScreenCanvas.h"
#include "platform/render/WindowEvents.h"

struct SDL_Window;
union SDL_Event;

namespace dn {

struct WindowConfig {
    std::string title = "Deepnib";
    std::string iconFile{};     // a PNG; empty: the system's default icon
    glm::ivec2 size{540, 960};  // screen points; the drawable may hold more pixels on high-DPI screens
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    int msaaSamples = 4;          // 0 turns multisampling off; refused sample counts fall back to 0
    bool msaaOnSoftware = false;  // a CPU rasteriser gets no multisampling unless this is set
    int targetFrameRate = 60;
    float maxFrameDelta = 0.1f;
};

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its GL context current. On failure logs which video driver was tried and
    // what to set, and returns false; the window then stays closed and every other call is harmless.
    bool Open(const WindowConfig& config = {});
    void Close();  // releases the context and the window; safe to call twice
    bool IsReady() const { return window_ != nullptr; }

    // Drains SDL's queue into plain events, positions in reference pixels. The list is valid until the next
    // call. The mouse is a finger as well (touch-emulated mouse events are dropped, the touch itself counts);
    // each contact gets the lowest id no other contact holds, so one finger or the mouse alone is finger 0.
    // Going to the background lifts every finger still down.
    const std::vector<WindowEvent>& PollEvents();
    // The arrow keys and WASD held now, as a direction (x right, y up, each -1, 0 or 1); read after
    // PollEvents.
    glm::vec2 KeyDirection() const;

    // Waits until the next frame is due at the target rate and returns the clamped seconds since the last.
    float WaitNextFrame();
    void Present();  // shows the back buffer; capture screenshots before this

    void SetTargetFrameRate(int framesPerSecond);  // 0 or less: no pacing beyond vsync
    // The clock frames are paced by (seconds on a monotonic clock) and how the window waits for the next
    // frame. The performance counter and a sleep, unless a test drives time itself; an empty member brings
    // back the real one.
    struct FrameClock {
        std::function<double()> now;
        std::function<void(double seconds)> sleep;
    };
    void SetFrameClock(FrameClock clock);
    void SetSize(glm::ivec2 points);  // asks for a new size; a Resize event follows
    // Safe-area insets in points (top, right, bottom, left), kept through resizes: a desktop window has
    // none, but a run may stand in for a phone that has them.
    void SetSafeInsets(glm::vec4 points);

    glm::ivec2 GetDrawableSize() const;  // pixels the renderer draws into
    const ScreenCanvas& GetCanvas() const { return canvas_; }
    std::string GetVideoDriver() const;  // empty while closed
    int GetMsaaSamples() const { return msaaSamples_; }
    bool HasVsync() const { return vsync_; }

  private:
    bool CreateWindowAndContext(const WindowConfig& config, int samples);
    void DestroyWindowAndContext();
    void Translate(const SDL_Event& event);
    glm::vec2 MouseToPixels(int x, int y) const;
    glm::vec2 PixelsPerPoint() const;
    void FollowDrawable();
    double Now() const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    bool vsync_ = false;
    bool swapPacesFrames_ = false;
    int fastFrames_ = 0;
    int msaaSamples_ = 0;
    ScreenCanvas canvas_;
    glm::vec4 insetPoints_{0.f};
    FramePacer pacer_;
    FrameClock clock_;
    WindowEvents events_{canvas_};  // after canvas_, which it maps through
};

}  // namespace dn
