/*
 * Keeps one process-wide vibrator choice and phone flag, and sends each allowed pulse to the
 * chosen vibrator. Pulse checks the length, the device and the player's setting before it touches
 * the vibrator or the trace, so a refused pulse leaves no mark in either.
 */
#include "platform/media/Haptics.h"

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"
#include "platform/ProcessState.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace dn {

namespace {
struct HapticsState {
    CountingVibrator standIn;
    Vibrator* vibrator = &standIn;
    bool isPhone = true;
};
HapticsState& State() {
    static HapticsState state;
    return state;
}
}  // namespace

void Haptics::Initialize() {
    HapticsState& s = State();
    s.standIn.Reset();
    s.vibrator = &s.standIn;
    s.isPhone = true;
}

void Haptics::SetIsPhone(bool isPhone) {
    State().isPhone = isPhone;
}

bool Haptics::IsPhone() {
    return State().isPhone;
}

void Haptics::SetVibrator(Vibrator* vibrator) {
    HapticsState& s = State();
    s.vibrator = vibrator ? vibrator : &s.standIn;
}

CountingVibrator& Haptics::StandIn() {
    return State().standIn;
}

bool Haptics::Pulse(int ms) {
    HapticsState& s = State();
    if (ms <= 0 || !s.isPhone) return false;
    // Without a World there is no setting to read, and the pulse goes ahead.
    if (World* world = World::Current(); world && world->prefs().GetInt("Haptic", 0) != 0) return false;
    s.vibrator->Vibrate(ms);
    Trace::Record("haptic", "pulse", nlohmann::json::array({ms}));
    return true;
}

namespace {
[[maybe_unused]] const bool kHapticsRegistered =
    ProcessState::Register("haptics", [] { Haptics::Initialize(); });
}  // namespace

}  // namespace dn
