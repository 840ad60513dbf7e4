#pragma once
// The game's window in a browser: a full-page canvas with a WebGL2 context, drawn at the device's pixel
// ratio, and the page's input as the desktop window reports it (WindowEvents): each touch is a finger, the
// mouse is one more, a hidden page is "background" and a shown one "foreground", closing the page is
// "background" too (the page may not run again). Events arrive between frames and are handed over by
// PollEvents, except going to the background and back: a hidden page gets no frames, so the lifecycle
// listener hears of it at once, while the page can still save and send. One canvas per page.
//
// Against the desktop's GL 3.3 window: no multisampled default framebuffer (antialiasing is off, which
// software rasterisers draw much faster), and the browser presents the frame when the frame callback
// returns.
#include <functional>
#include <string>
#include <vector>

#include "platform/render/ScreenCanvas.h"
#include "platform/render/WindowEvents.h"

namespace dn {

class WebCanvas {
  public:
    WebCanvas();
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Called at once when the page is hidden or closed (true) and when it shows again (false); the same
    // changes still come through PollEvents, with the fingers they lifted.
    void SetLifecycleListener(std::function<void(bool background)> listener) {
        lifecycle_ = std::move(listener);
    }

    // Makes a WebGL2 context on the element (a CSS selector) current and starts listening. False, logged,
    // when the browser has no WebGL2.
    bool Open(const std::string& selector = "#canvas");
    bool IsReady() const { return context_ != 0; }

    // Follows the element's size first (a Resize event when it changed), then hands over what came since
    // the last call. Valid until the next call.
    const std::vector<WindowEvent>& PollEvents();
    glm::vec2 KeyDirection() const;  // arrows and WASD held, x right and y up, as on the desktop

    glm::ivec2 GetDrawableSize() const { return drawable_; }
    const ScreenCanvas& GetCanvas() const { return canvas_; }

  private:
    friend struct WebCanvasCallbacks;
    void FollowSize();

    std::string selector_;
    int context_ = 0;
    glm::ivec2 drawable_{0};
    ScreenCanvas canvas_;
    WindowEvents events_{canvas_};  // after canvas_, which it maps through
    std::vector<WindowEvent> polled_;
    unsigned keys_ = 0;  // bits: right, left, up, down
    bool background_ = false;
    std::function<void(bool)> lifecycle_;
};

}  // namespace dn
