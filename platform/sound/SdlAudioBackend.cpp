/*
 * Turns sound cues into calls on one AudioDevice, keeping beside it the key of the loop now
 * sounding, so that a stop meant for an earlier loop is ignored.
 */
#include "platform/sound/SdlAudioBackend.h"

namespace dn {

SdlAudioBackend::~SdlAudioBackend() {
    Close();
}

bool SdlAudioBackend::Open() {
    const bool open = device_.Open();
    // Installed even when the device failed to open, so cues still arrive here.
    SetAudioBackend(this);
    installed_ = true;
    return open;
}

void SdlAudioBackend::Close() {
    // An object that was never opened, or is already closed, leaves the installed backend alone.
    if (installed_) SetAudioBackend(nullptr);
    installed_ = false;
    loopKey_.clear();
    device_.Close();
}

void SdlAudioBackend::SetPaused(bool paused) {
    device_.SetPaused(paused);
}

void SdlAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    device_.PlayOneShot(clip.path, volume);
}

void SdlAudioBackend::StartLoop(std::string_view key, const AudioClip& clip, float volume) {
    if (device_.StartLoop(clip.path, volume))
        loopKey_.assign(key);
    else if (!device_.IsLoopPlaying())
        loopKey_.clear();  // a clip that cannot load leaves the old loop (if any) sounding under its key
}

void SdlAudioBackend::StartMusic(const AudioClip& clip, float volume) {
    device_.StartMusic(clip.path, volume);
}

void SdlAudioBackend::StopMusic() {
    device_.StopMusic();
}

void SdlAudioBackend::StopLoop(std::string_view key) {
    // Starting "b" over "a" replaces the key, so a late stop of "a" ends here.
    if (loopKey_.empty() || key != loopKey_) return;
    device_.StopLoop();
    loopKey_.clear();
}

}  // namespace dn
