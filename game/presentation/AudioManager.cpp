#include "game/presentation/AudioManager.h"

#include "game/core/EventManager.h"
#include "platform/Log.h"
#include "platform/media/AudioSource.h"

namespace deepnib {

namespace {
constexpr float kDigQuiet = 1.f;
}

void AudioManager::Update() {
    if (timer > 0.f) timer -= time().deltaTime;
}

// Without a source the cue is dropped with a warning.
void AudioManager::Play(const char* clipName) {
    dn::AudioSource* source = audioPlay.Get();
    if (!source) {
        DN_WARN("AudioManager on \"%s\" has no audioPlay source; \"%s\" stays silent",
                gameObject().name().c_str(), clipName);
        return;
    }
    source->clip = clipName;
    source->PlayOneShot(clipName);
}

void AudioManager::OnCrash() {
    DN_INFO("AudioManager: crash");
    Play("CrashSound");
}

// Digs that arrive during the quiet second are dropped, not queued, so a burst of breaks gives one
// sound.
void AudioManager::OnDig() {
    if (timer > 0.f) return;
    Play("DigSound");
    timer = kDigQuiet;
}

void AudioManager::OnFoundTreasure(const EventValue&) {
    Play("TreasureSound");
}

void AudioManager::OnFlowPiece() {
    Play("FlowSound");
}

void AudioManager::OnUnlockBuild() {
    Play("UnlockSound");
}

}  // namespace deepnib
