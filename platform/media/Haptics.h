#pragma once
// Haptic pulses. A pulse happens only on a phone and while the player has haptics on: the current World's
// key/value store reads "Haptic" as 0 (absent counts as 0; the settings panel writes 1 to turn them off).
// Each pulse that happens is recorded for scripted runs (Trace kind "haptic", name "pulse", [ms]).
//
// Headless runs simulate a phone; the desktop window calls SetIsPhone(false). A desktop has no vibrator, so
// the process starts with a stand-in that counts the pulses it is given; a phone build installs its own.
// Main thread only.

namespace dn {

class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(int ms) = 0;  // ms > 0
};

// Counts what a vibrator would have done.
class CountingVibrator : public Vibrator {
  public:
    void Vibrate(int ms) override {
        ++pulses;
        totalMs += ms;
        lastMs = ms;
    }
    void Reset() { pulses = totalMs = lastMs = 0; }
    int pulses = 0;
    int totalMs = 0;
    int lastMs = 0;
};

class Haptics {
  public:
    // Starts a session: the stand-in vibrator with its counts at 0, and the device taken as a phone.
    static void Initialize();
    static void SetIsPhone(bool isPhone);
    static bool IsPhone();
    static void SetVibrator(Vibrator* vibrator);  // not owned; nullptr restores the stand-in
    static CountingVibrator& StandIn();           // the stand-in, for tests and the debug overlay
    // Pulses for `ms` milliseconds when allowed (see above); true when it did. ms <= 0 does nothing.
    static bool Pulse(int ms);
};

}  // namespace dn
