/*
 * Turns playback requests into AudioService calls and keeps just enough state to answer
 * isPlaying(). Loops start and stop under a per-object key and are tracked by a flag, while
 * one-shots leave only an end time. Enabling may start playback; disabling ends the loop.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/media/AudioService.h"

namespace dn {

const std::string& AudioSource::LoopKey() {
    if (loopKey_.empty()) loopKey_ = "AudioSource:" + std::to_string(handle().Key());
    return loopKey_;
}

void AudioSource::PlayOneShot(std::string_view clipName) {
    AudioService& audio = Audio();
    audio.PlayOneShot(clipName, volume);
    // The later end wins: a 1 s clip started at 10 while another runs until 12 leaves the end at
    // 12.
    oneShotEnd_ = std::max(oneShotEnd_, world().time().unscaledTime + audio.ClipLength(clipName));
}

void AudioSource::Play() {
    if (clip.empty()) {
        DN_WARN("the AudioSource on \"%s\" has no clip to play; set its clip", gameObject().name().c_str());
        return;
    }
    if (loop) {
        Audio().StartLoop(LoopKey(), clip, volume);
        looping_ = true;
    } else {
        PlayOneShot(clip);
    }
}

void AudioSource::Stop() {
    if (!looping_) return;
    Audio().StopLoop(LoopKey());
    looping_ = false;
}

bool AudioSource::isPlaying() const {
    return looping_ || world().time().unscaledTime < oneShotEnd_;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace dn
