#pragma once
// What the window reports to the game each frame, already free of SDL types.

#include <cstdint>

#include <glm/glm.hpp>

namespace dn {

enum class WindowEventKind : std::uint8_t {
    FingerDown,  // finger and position set
    FingerMove,  // finger and position set
    FingerUp,    // finger and position set
    Background,  // focus lost or minimised: pause, save, mute
    Foreground,  // focus back
    Quit,        // the window was closed
    Resize,      // size holds the new drawable size in pixels
};

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Quit;
    int finger = 0;            // small id, reused after the finger lifts
    glm::vec2 position{0.0f};  // reference pixels (1080 x 1920 canvas, origin top left)
    glm::ivec2 size{0};        // Resize only
};

}  // namespace dn
