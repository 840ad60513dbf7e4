#pragma once
// The game's sound cues on the speakers: an AudioBackend that plays through the SDL2_mixer device.
// The device holds one loop at a time, so the loop started last sounds and stopping any other key is a
// no-op. Without an audio device every call is harmless and the game runs silently.
#include <string>
#include <string_view>

#include "platform/media/AudioService.h"
#include "platform/sound/AudioDevice.h"

namespace dn {

class SdlAudioBackend : public AudioBackend {
  public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the output device and becomes the process's audio backend. Returns whether sound reaches a
    // mixer; false leaves it installed and silent, so cues are still recorded.
    bool Open();
    // Stops every sound, puts the silent backend back and closes the device; safe to call twice.
    void Close();

    // Holds every sound while the game is in the background.
    void SetPaused(bool paused);

    void PlayOneShot(const AudioClip& clip, float volume) override;
    void StartLoop(std::string_view key, const AudioClip& clip, float volume) override;
    void StopLoop(std::string_view key) override;
    void StartMusic(const AudioClip& clip, float volume) override;
    void StopMusic() override;

    const AudioDevice& device() const { return device_; }
    const std::string& loopKey() const { return loopKey_; }  // empty while no loop sounds

  private:
    AudioDevice device_;
    std::string loopKey_;
    bool installed_ = false;
};

}  // namespace dn
