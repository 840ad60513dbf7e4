/*
 * Owns the SDL window and its OpenGL context, paces the frames and turns SDL events into the
 * game's own. Open starts SDL's video, creates the window and context, possibly twice to settle on
 * a sample count, and then sets up vsync, pacing, canvas and events; Close undoes it in reverse.
 * In a running window PollEvents feeds Translate, which converts positions to drawable pixels for
 * events_, and events_ maps them through canvas_. That is why a size change has to reach canvas_
 * before later positions are mapped. WaitNextFrame either sleeps or leaves the waiting to the
 * buffer swap in Present.
 */
#include "platform/render/Window.h"

#include <cstdlib>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Log.h"

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace dn {
namespace {

// The window's icon from a PNG; a missing or unreadable file leaves the system's default, with a warning.
void SetIcon(SDL_Window* window, const std::string& file) {
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds, which the 32 bits and the
    // width * 4 pitch below rely on.
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        DN_WARN("window: cannot read the icon %s (%s)", file.c_str(), stbi_failure_reason());
        return;
    }
    // The surface borrows the pixels without copying them, so they may be freed only after it. SDL
    // keeps its own copy of the icon, so both can go once it is set.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                               SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

// SDL has no current driver until video has started, so a failed start reports the requested one
// instead.
std::string DriverName() {
    const char* name = SDL_GetCurrentVideoDriver();
    if (name) return name;
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    return requested ? requested : "(SDL's default)";
}

// SDL's error text lives in a buffer the next SDL call may reuse, so it is copied before anything else.
std::string LastError() {
    return SDL_GetError();
}

// Mesa's and others' CPU rasterisers pay for every sample they shade.
bool IsSoftwareRasteriser() {
    // Needs a current context; without one the string is null and the answer is false.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    const std::string name(renderer);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

constexpr const char* kHeadlessHint =
    "For a headless run set SDL_VIDEODRIVER=offscreen and LIBGL_ALWAYS_SOFTWARE=1, or run under xvfb-run -a.";

// What to do about a failure to make the window or its context: SDL loads the OpenGL libraries only when it
// needs them, so a machine without them fails here, and only the hint that names them helps.
std::string Advice(const std::string& error) {
    // Missing libraries are looked for in SDL's message first, because the advice on drivers and
    // displays would not help there.
    if (error.find("OpenGL") != std::string::npos || error.find("GLES") != std::string::npos ||
        error.find("EGL") != std::string::npos || error.find("libGL") != std::string::npos)
        return "The OpenGL libraries could not be loaded: install libgl1 and libegl1 with Mesa's drivers "
               "(libgl1-mesa-dri), as the Debian package depends on.";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen")
        return "Without a display, Mesa's software driver (libgl1-mesa-dri, with LIBGL_ALWAYS_SOFTWARE=1) "
               "makes "
               "the context; or run under xvfb-run -a.";
    return kHeadlessHint;
}

}  // namespace

Window::~Window() {
    Close();
}

bool Window::Open(const WindowConfig& config) {
    // Opening an open window starts over from a closed one, so nothing from the earlier window
    // leaks.
    Close();
    // Without a display, SDL's first driver tries Wayland, whose library prints its own line before SDL
    // fails; say plainly what is missing instead.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        DN_ERROR(
            "window: there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set). "
            "%s",
            kHeadlessHint);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string error = LastError();
        DN_ERROR("window: SDL could not start video with driver %s: %s. %s", DriverName().c_str(),
                 error.c_str(), kHeadlessHint);
        return false;
    }
    // Set as soon as SDL has started, so that Close on the failure paths below also shuts the
    // subsystem down.
    videoStarted_ = true;
    // A click must not arrive twice, as the mouse and as a finger SDL makes from it. The reverse, mouse
    // events SDL makes from touches, is dropped in Translate by their SDL_TOUCH_MOUSEID.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    const int samples = std::max(config.msaaSamples, 0);
    // A refused sample count is tried once more without multisampling: 4 leads to attempts with 4
    // and then 0, while 0 gets a single attempt. A failed attempt leaves no window behind, so the
    // second starts clean.
    if (!CreateWindowAndContext(config, samples) && (samples == 0 || !CreateWindowAndContext(config, 0))) {
        Close();
        return false;
    }
    // The renderer's name is known only once a context exists, and the sample count is fixed when
    // the window is made. Turning multisampling off therefore means building both again. The name
    // is logged before the context goes, as glGetString needs it.
    if (msaaSamples_ > 0 && !config.msaaOnSoftware && IsSoftwareRasteriser()) {
        DN_INFO("window: %s rasterises on the CPU; multisampling is off",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        DestroyWindowAndContext();
        if (!CreateWindowAndContext(config, 0)) {
            Close();
            return false;
        }
    }
    // epoxy reports ten times the major version plus the minor, so 3.3 is 33 and 4.6 is 46.
    if (epoxy_gl_version() < 33) {
        DN_ERROR("window: driver %s gave OpenGL %d.%d (%s); the renderer needs 3.3 core. %s",
                 DriverName().c_str(), epoxy_gl_version() / 10, epoxy_gl_version() % 10,
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)), kHeadlessHint);
        Close();
        return false;
    }

    // An interval of -1 asks for adaptive vsync, which swaps at once when a frame is late; drivers
    // without it refuse, and plain vsync is tried next. vsync_ stays false when both are refused.
    vsync_ = config.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    pacer_.SetMaxDelta(config.maxFrameDelta);
    // Has to follow the vsync setup, because it reads vsync_ and window_ to decide who paces the
    // frames.
    SetTargetFrameRate(config.targetFrameRate);
    // Assigned in place, so the reference events_ holds to canvas_ stays valid.
    canvas_ = ScreenCanvas(GetDrawableSize());
    events_.Reset();
    return true;
}

bool Window::CreateWindowAndContext(const WindowConfig& config, int samples) {
    // SDL reads these attributes while it creates the window and context, so they must all be set
    // beforehand. The multisample ones are written even for 0, or a second attempt would inherit
    // the values of the first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(config.size.x, 1), std::max(config.size.y, 1), flags);
    if (!window_) {
        const std::string error = LastError();
        DN_ERROR("window: SDL could not create a %dx%d GL window with driver %s (%d samples): %s. %s",
                 config.size.x, config.size.y, DriverName().c_str(), samples, error.c_str(),
                 Advice(error).c_str());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string error = LastError();
        DN_ERROR("window: no OpenGL 3.3 core context on driver %s (%d samples): %s. %s", DriverName().c_str(),
                 samples, error.c_str(), Advice(error).c_str());
        // The window is removed along with the failed context, since IsReady and the other methods
        // take a non-null window_ to mean that both exist.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    // This is the count asked for, not one read back from the driver.
    msaaSamples_ = samples;
    if (!config.iconFile.empty()) SetIcon(window_, config.iconFile);
    return true;
}

void Window::DestroyWindowAndContext() {
    // The context goes before the window it was made for. Clearing the pointers makes a second
    // call do nothing.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    msaaSamples_ = 0;
}

void Window::Close() {
    DestroyWindowAndContext();
    // Quits only what Open started, once per start, as SDL counts the users of each subsystem.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
    vsync_ = false;
    events_.Reset();
}

void Window::SetTargetFrameRate(int framesPerSecond) {
    pacer_.SetTargetFrameRate(framesPerSecond);
    // Sleeping towards a due time as well as waiting for vsync at the same rate would miss every other
    // vblank, so when the display refreshes no faster than the target the swap alone paces the frames.
    swapPacesFrames_ = false;
    fastFrames_ = 0;
    // Without vsync, a window or a target rate the swap cannot be relied on, so pacing stays with
    // the pacer.
    if (!vsync_ || !window_ || framesPerSecond <= 0) return;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        // The extra 1 allows for rates SDL reports as whole numbers. With a target of 60, a 60 Hz
        // display lets the swap pace, while a 144 Hz one needs the pacer to hold frames back. A
        // rate of 0 means SDL does not know it.
        swapPacesFrames_ = mode.refresh_rate <= framesPerSecond + 1;
    }
}

void Window::SetSize(glm::ivec2 points) {
    if (window_) SDL_SetWindowSize(window_, std::max(points.x, 1), std::max(points.y, 1));
}

glm::ivec2 Window::GetDrawableSize() const {
    glm::ivec2 size(0);
    if (window_) SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

std::string Window::GetVideoDriver() const {
    const char* name = window_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

void Window::SetFrameClock(FrameClock clock) {
    clock_ = std::move(clock);
}

double Window::Now() const {
    if (clock_.now) return clock_.now();
    // The counter starts at an arbitrary point, so only differences between two readings mean
    // anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

float Window::WaitNextFrame() {
    if (!swapPacesFrames_) {
        const double wait = pacer_.SecondsUntilNextFrame(Now());
        if (wait > 0.0) {
            if (clock_.sleep)
                clock_.sleep(wait);
            else
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    // The clock is read again after the wait, so the delta covers the time slept.
    const float delta = pacer_.Advance(Now());
    // Some drivers accept vsync yet never block (hidden or minimised windows, some compositors): after a
    // run of frames far faster than the target, the pacer takes over again.
    if (swapPacesFrames_) {
        // At a target of 60 a frame counts as fast below 0.5 / 60, about 8.3 ms. One slower frame
        // resets the count; ten in a row hand pacing back until SetTargetFrameRate decides anew.
        // The target is above 0 here, since swapPacesFrames_ is set only for such rates.
        fastFrames_ = delta < 0.5f / static_cast<float>(pacer_.GetTargetFrameRate()) ? fastFrames_ + 1 : 0;
        if (fastFrames_ >= 10) swapPacesFrames_ = false;
    }
    return delta;
}

void Window::Present() {
    if (window_) SDL_GL_SwapWindow(window_);
}

glm::vec2 Window::KeyDirection() const {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (!keys) return glm::vec2(0.f);
    // Either key of a pair counts once, so Right with D still gives 1, and opposite keys such as
    // Right with A cancel to 0.
    auto held = [keys](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.f : 0.f; };
    return {held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A),
            held(SDL_SCANCODE_UP, SDL_SCANCODE_W) - held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S)};
}

const std::vector<WindowEvent>& Window::PollEvents() {
    // Clearing comes before the window check, so a closed window returns an empty list, not the
    // events of the last poll.
    events_.Clear();
    if (!window_) return events_.events();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
    return events_.events();
}

glm::vec2 Window::PixelsPerPoint() const {
    glm::ivec2 points(1);
    if (window_) SDL_GetWindowSize(window_, &points.x, &points.y);
    // A 540 x 960 window with a 1080 x 1920 drawable gives 2 on both axes. The lower bound of 1
    // prevents division by zero, and a closed window gives 0 because its drawable is empty.
    return glm::vec2(GetDrawableSize()) / glm::vec2(glm::max(points, glm::ivec2(1)));
}

glm::vec2 Window::MouseToPixels(int x, int y) const {
    // Adding 0.5 aims at the middle of the point: at 2 pixels per point, (10, 20) becomes (21,
    // 41).
    return (glm::vec2(x, y) + 0.5f) * PixelsPerPoint();
}

void Window::SetSafeInsets(glm::vec4 points) {
    // Kept in points, so each resize can scale them afresh.
    insetPoints_ = points;
    FollowDrawable();
}

void Window::FollowDrawable() {
    canvas_.SetWindowSize(GetDrawableSize());
    const glm::vec2 ppp = PixelsPerPoint();
    // The order is top, right, bottom, left, so the first and third scale vertically and the other
    // two horizontally.
    canvas_.SetInsets(insetPoints_ * glm::vec4(ppp.y, ppp.x, ppp.y, ppp.x));
}

void Window::Translate(const SDL_Event& event) {
    const glm::vec2 drawable(GetDrawableSize());
    // These are fingers SDL makes from the mouse; the mouse events below already report that
    // contact.
    if ((event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP) &&
        event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
        return;
    }
    switch (event.type) {
        case SDL_FINGERDOWN:
            events_.ContactDown(event.tfinger.touchId, event.tfinger.fingerId,
                                glm::vec2(event.tfinger.x, event.tfinger.y) * drawable);
            break;
        case SDL_FINGERMOTION:
            events_.ContactMove(event.tfinger.touchId, event.tfinger.fingerId,
                                glm::vec2(event.tfinger.x, event.tfinger.y) * drawable);
            break;
        case SDL_FINGERUP:
            events_.ContactUp(event.tfinger.touchId, event.tfinger.fingerId,
                              glm::vec2(event.tfinger.x, event.tfinger.y) * drawable);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                events_.ContactDown(WindowEvents::kMouseDevice, 0,
                                    MouseToPixels(event.button.x, event.button.y));
            }
            break;
        // Motion is passed on with no button held too; events_ ignores a move of a contact that is
        // not down.
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                events_.ContactMove(WindowEvents::kMouseDevice, 0,
                                    MouseToPixels(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                events_.ContactUp(WindowEvents::kMouseDevice, 0,
                                  MouseToPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            events_.Background();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            events_.Foreground();
            break;
        case SDL_QUIT:
            events_.Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // Minimising may bring both events, and events_ ignores the second while already
                // in the background.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    events_.Background();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    events_.Foreground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // The canvas follows first, so contacts later in the same poll are mapped with
                    // the new size.
                    FollowDrawable();
                    events_.Resize(GetDrawableSize());
                    break;
                }
                // Closing the last window makes SDL send SDL_QUIT as well; events_ reports at most
                // one quit per poll.
                case SDL_WINDOWEVENT_CLOSE:
                    events_.Quit();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace dn
