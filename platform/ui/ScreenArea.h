#pragma once
// Where an interface may lay out on the current screen, in reference pixels.
#include "platform/ui/Rect.h"

namespace dn {

struct ScreenArea {
    // The part of reference space the interface covers: the whole window in portrait, the portrait column
    // of a landscape window.
    Rect screen{{0.f, 0.f}, {1080.f, 1920.f}};
    // The screen less the platform's insets (a notch, rounded corners, the home bar): what a finger can
    // reach and the eye is sure to see. Always inside `screen`.
    Rect safe{{0.f, 0.f}, {1080.f, 1920.f}};
    // The whole window, where the world is drawn: the screen in portrait, wider in a landscape window.
    // Always holds `screen`.
    Rect view{{0.f, 0.f}, {1080.f, 1920.f}};

    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

}  // namespace dn
