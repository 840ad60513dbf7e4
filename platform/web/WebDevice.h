#pragma once
// The browser's side of the device seams: vibration through navigator.vibrate (where the browser has it;
// elsewhere the pulse is dropped, as on a phone without a vibrator), links opened in a new tab, and whether
// the page is on a touch screen (a phone).
#include "platform/media/Haptics.h"

namespace dn {

class WebDevice : public Vibrator {
  public:
    // Puts this device behind Haptics and the browser seam. Call once, after the
    // game's own set-up (which puts the stand-ins in place).
    void Install();
    void Vibrate(int ms) override;

    static bool HasVibrator();
    static bool IsTouchScreen();  // the page's main pointer is a finger
};

}  // namespace dn
