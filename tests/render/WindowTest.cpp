/*
 * Feeds raw SDL events into a real window and checks what its PollEvents makes of them: finger,
 * focus, quit and resize events in reference pixels. The fixture opens a fresh window for each of
 * its tests and empties the event queue first, so the exact event counts asserted later hold. A
 * test then queues SDL events through the fixture's helpers and polls once, which handles the
 * whole batch in order. The pacing tests replace the window's clock instead, and the failing start
 * runs in a child process.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/render/RenderTestSupport.h"

namespace dn {
namespace {

// A 540 x 960 window: window pixels are half the reference pixels.
class WindowTest : public ::testing::Test {
  protected:
    // A skip raised here also keeps the test body from running, so the tests can use the window
    // and its GL context without checking again.
    void SetUp() override {
        if (!window.Open()) GTEST_SKIP() << test::kNoGlContext;
        window.PollEvents();  // whatever the driver queued while the window appeared
    }

    // SDL copies the event into its queue. A failed assertion leaves this helper and marks the
    // test as failed, but the calling test goes on.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // SDL gives finger positions as fractions of the window, so x = 0.5 means the middle at
    // whatever size it has. The default touch device is simply one that differs from
    // SDL_MOUSE_TOUCHID, which marks touches made up from the mouse.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.tfinger.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }

    // Mouse positions are in window pixels, unlike finger positions. Motion and button events keep
    // x and y in different members of the SDL_Event union, so the type decides which member is
    // filled.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        if (type == SDL_MOUSEMOTION) {
            e.motion.type = type;
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.type = type;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }

    static void WindowChange(SDL_WindowEventID id) {
        SDL_Event e{};
        e.window.type = SDL_WINDOWEVENT;
        e.window.event = id;
        Push(e);
    }

    Window window;
};

using Kind = WindowEventKind;

// The scale is 540 / 1080 = 0.5. Closing twice has to be harmless, and a closed window still
// answers a poll, with an empty list.
TEST_F(WindowTest, OpensAPortraitGlWindow) {
    EXPECT_TRUE(window.IsReady());
    EXPECT_EQ(window.GetDrawableSize(), glm::ivec2(540, 960));
    EXPECT_FLOAT_EQ(window.GetCanvas().GetScale(), 0.5f);
    EXPECT_FALSE(window.GetVideoDriver().empty());
    EXPECT_TRUE(window.GetMsaaSamples() == 4 || window.GetMsaaSamples() == 0) << "four samples or none";
    window.Close();
    window.Close();
    EXPECT_FALSE(window.IsReady());
    EXPECT_TRUE(window.PollEvents().empty());
}

// The renderer name can be read because SetUp left a GL context current. The two later Open calls
// act on a window that is already open, so this also covers reopening with other settings.
TEST_F(WindowTest, ACpuRasteriserGetsNoMultisamplingUnlessAskedTo) {
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer.find("llvmpipe") == std::string::npos) GTEST_SKIP() << "drawn by " << renderer;
    EXPECT_EQ(window.GetMsaaSamples(), 0) << "four samples asked for, none taken on " << renderer;
    ASSERT_TRUE(window.Open({.msaaSamples = 4, .msaaOnSoftware = true}));
    EXPECT_EQ(window.GetMsaaSamples(), 4);
    ASSERT_TRUE(window.Open({.msaaSamples = 0, .msaaOnSoftware = true}));
    EXPECT_EQ(window.GetMsaaSamples(), 0);
}

// Positions scale to 1080 x 1920: (0.5, 0.25) becomes (540, 480). SDL's ids 101 and 202 become 0
// and 1; once 101 is lifted, 303 takes the lowest free id, 0, while 202 still holds 1.
TEST_F(WindowTest, FingersReportReferencePixelsAndSmallIds) {
    Finger(SDL_FINGERDOWN, 101, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 202, 0.1f, 0.9f);
    Finger(SDL_FINGERMOTION, 101, 0.75f, 0.25f);
    Finger(SDL_FINGERUP, 101, 0.75f, 0.5f);
    Finger(SDL_FINGERDOWN, 303, 0.2f, 0.2f);
    const auto& events = window.PollEvents();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, Kind::FingerDown);
    EXPECT_EQ(events[0].finger, 0);
    EXPECT_NEAR(events[0].position.x, 540.0f, 1e-3f);
    EXPECT_NEAR(events[0].position.y, 480.0f, 1e-3f);
    EXPECT_EQ(events[1].finger, 1);
    EXPECT_EQ(events[2].kind, Kind::FingerMove);
    EXPECT_EQ(events[2].finger, 0);
    EXPECT_NEAR(events[2].position.x, 810.0f, 1e-3f);
    EXPECT_EQ(events[3].kind, Kind::FingerUp);
    EXPECT_NEAR(events[3].position.y, 960.0f, 1e-3f);
    EXPECT_EQ(events[4].kind, Kind::FingerDown);
    EXPECT_EQ(events[4].finger, 0) << "a lifted finger's id is free again";
}

TEST_F(WindowTest, MovesAndLiftsOfUnknownFingersAreDropped) {
    Finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    EXPECT_TRUE(window.PollEvents().empty());
}

// Five mouse events give three: the moves before the press and after the release are hovering and
// vanish.
TEST_F(WindowTest, MouseIsFingerZeroWhileItsButtonIsDown) {
    Mouse(SDL_MOUSEMOTION, 10, 10);
    Mouse(SDL_MOUSEBUTTONDOWN, 135, 240);
    Mouse(SDL_MOUSEMOTION, 270, 480);
    Mouse(SDL_MOUSEBUTTONUP, 270, 480);
    Mouse(SDL_MOUSEMOTION, 20, 20);
    const auto& events = window.PollEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::FingerDown);
    EXPECT_EQ(events[0].finger, 0);
    // Window pixel 135 covers reference pixels 270 to 272, so 271 with this tolerance accepts an
    // edge or the centre of the pixel.
    EXPECT_NEAR(events[0].position.x, 271.0f, 1.01f);
    EXPECT_NEAR(events[0].position.y, 481.0f, 1.01f);
    EXPECT_EQ(events[1].kind, Kind::FingerMove);
    EXPECT_EQ(events[2].kind, Kind::FingerUp);
}

// SDL can mirror a touch as a mouse event and a mouse press as a touch, each marked by a special
// device id. Both mirrored kinds are dropped here, leaving the one real touch.
TEST_F(WindowTest, TouchesCountOnceNotAgainAsTheirMouseCopies) {
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    const auto& events = window.PollEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].finger, 0);
}

// Losing focus and being minimized are one trip to the background, and the second focus gain adds
// nothing. The held finger is lifted before Background is reported, so a reader of the events
// doesn't go into the background with a finger still down.
TEST_F(WindowTest, BackgroundOnceLiftingHeldFingersThenForeground) {
    Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    WindowChange(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowChange(SDL_WINDOWEVENT_MINIMIZED);
    WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED);
    WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED);
    const auto& events = window.PollEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Kind::FingerDown);
    EXPECT_EQ(events[1].kind, Kind::FingerUp);
    EXPECT_NEAR(events[1].position.x, 540.0f, 1e-3f) << "lifted where it was last";
    EXPECT_EQ(events[2].kind, Kind::Background);
    EXPECT_EQ(events[3].kind, Kind::Foreground);
}

TEST_F(WindowTest, CloseAndQuitReportOneQuit) {
    WindowChange(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    const auto& events = window.PollEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Quit);
}

// The checks compare against the drawable size the window really has, so they also hold where the
// window system grants something other than 270 x 480. The search allows other events around the
// resize.
TEST_F(WindowTest, ResizeUpdatesTheCanvas) {
    window.SetSize({270, 480});
    const auto& events = window.PollEvents();
    const auto resize = std::find_if(events.begin(), events.end(),
                                     [](const WindowEvent& e) { return e.kind == Kind::Resize; });
    ASSERT_NE(resize, events.end());
    EXPECT_EQ(resize->size, window.GetDrawableSize());
    EXPECT_EQ(window.GetCanvas().GetWindowSize(), window.GetDrawableSize());
    EXPECT_FLOAT_EQ(window.GetCanvas().GetScale(), static_cast<float>(window.GetDrawableSize().x) / 1080.0f);
}

// Time here is a fake clock that only the window's waits move, so a loaded machine cannot change the result.
struct FakeFrameClock {
    double now = 100.0;
    double slept = 0.0;
    int sleeps = 0;
    // Both functions hold a pointer to this clock. The fixture's window outlives a clock local to
    // a test, so the tests hand the window an empty FrameClock before they return.
    dn::Window::FrameClock Bind() {
        return {[this] { return now; },
                [this](double seconds) {
                    now += seconds;
                    slept += seconds;
                    ++sleeps;
                }};
    }
};

// Each frame works for 4 ms and the window sleeps the remaining 29.33 ms. Over six frames that is
// 0.176 s slept and 0.2 s passed.
TEST_F(WindowTest, PacesFramesToTheTargetRate) {
    FakeFrameClock clock;
    window.SetFrameClock(clock.Bind());
    window.SetTargetFrameRate(30);
    // Under vsync the swap paces frames; swaps that take no time hand pacing back to the window.
    for (int i = 0; i < 12; ++i) window.WaitNextFrame();
    // Measuring starts after the warm-up waits, whose own sleeping must not count; hence slept is
    // reset too.
    const double start = clock.now;
    clock.slept = 0.0;
    float reported = 0.0f;
    for (int i = 0; i < 6; ++i) {
        clock.now += 0.004;  // the frame's own work
        window.Present();
        reported += window.WaitNextFrame();
    }
    EXPECT_NEAR(clock.now - start, 6.0 / 30.0, 1e-9)
        << "six frames at 30 per second take a fifth of a second";
    EXPECT_NEAR(clock.slept, 6.0 / 30.0 - 6 * 0.004, 1e-9) << "the window waits out the rest of each frame";
    EXPECT_NEAR(reported, clock.now - start, 1e-5) << "the deltas add up to the time that passed";
    window.SetFrameClock({});
}

TEST_F(WindowTest, StallsAreClampedToTheLongestFrame) {
    FakeFrameClock clock;
    window.SetFrameClock(clock.Bind());
    // This first wait gives the next one a time to measure from. The 0.25 s stall is then reported
    // as 0.1 s.
    window.WaitNextFrame();
    clock.now += 0.25;
    EXPECT_FLOAT_EQ(window.WaitNextFrame(), 0.1f);
    window.SetFrameClock({});
}

// The run keeps a video driver started (see RenderTestSupport.cpp), so the failing start is tried in a
// child process that lets go of it first.
void OpenWithUnknownDriver() {
    // The GL library belongs to the video driver, so it goes before the subsystem. With video
    // still running, SDL would keep the driver it has and not look at SDL_VIDEODRIVER.
    SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    test::ScopedEnv driver("SDL_VIDEODRIVER", "no_such_driver");
    test::LogCapture log;
    Window window;
    // A refused window must still answer queries: not ready, no events, size zero. The log has to
    // carry the hint exactly once.
    const bool refused = !window.Open() && !window.IsReady() && window.PollEvents().empty() &&
                         window.GetDrawableSize() == glm::ivec2(0);
    // _exit: the child's own exit-time checks belong to the parent's run.
    _exit(refused && log.Count("SDL_VIDEODRIVER=offscreen") == 1 ? 0 : 1);
}

TEST(WindowOpenDeathTest, UnknownVideoDriverFailsWithAHint) {
    // This style starts the test program afresh for the child instead of continuing from a bare
    // fork, which matters when a driver has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenWithUnknownDriver(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dn
