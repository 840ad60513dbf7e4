#pragma once
// The game's sound cues through the page's Web Audio: each clip is decoded once from its WAV file, one-shots
// overlap, and one loop plays at a time (the loop started last; stopping any other key does nothing) beside
// the music, as on the desktop. Browsers start sound only after the player touches the page, so until then
// cues are dropped, as on a device without sound, and a loop that was asked for starts with that first touch.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/media/AudioService.h"

namespace dn {

class WebAudioBackend : public AudioBackend {
  public:
    WebAudioBackend() = default;
    ~WebAudioBackend() override;
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

    // Makes the page's audio context and becomes the process's audio backend. False, and silent, when the
    // browser has no Web Audio.
    bool Open();
    void Close();                 // stops every sound and puts the silent backend back
    void SetPaused(bool paused);  // holds every sound while the page is hidden

    void PlayOneShot(const AudioClip& clip, float volume) override;
    void StartLoop(std::string_view key, const AudioClip& clip, float volume) override;
    void StopLoop(std::string_view key) override;
    void StartMusic(const AudioClip& clip, float volume) override;
    void StopMusic() override;

    // "none" (no Web Audio), "suspended" (waiting for the first touch), "running" or "closed".
    static std::string ContextState();

  private:
    int Clip(const std::string& path);  // the clip's id, decoding it on first use; -1 when unreadable

    bool open_ = false;
    std::string loopKey_;
    std::unordered_map<std::string, int> clips_;
};

}  // namespace dn
