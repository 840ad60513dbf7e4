/*
 * Keeps what the game wants to hear apart from what the backend is playing. Loops and music are
 * resolved with FindClip and stored in loops_ or music_, then reach the backend only while the
 * matching switch is on; ApplySwitches starts or stops the stored entries when a switch has
 * flipped. One-shots are not stored, so one made while sound is off does not sound later.
 */
#include "platform/media/AudioService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Trace.h"
#include "platform/WavFile.h"
#include "platform/World.h"

namespace dn {

namespace {

float ClampVolume(float v) {
    // Comparisons with NaN are false, so clamp alone would pass it through; a volume of 1.7
    // becomes 1.
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

}  // namespace

AudioService& Audio() {
    static AudioService service;
    return service;
}

void SetAudioBackend(AudioBackend* backend) {
    AudioService& s = Audio();
    s.backend_ = backend ? backend : &s.silent_;
}

bool AudioService::FindClip(std::string_view clipName, AudioClip& out) {
    const World* world = World::Current();
    out.name.assign(clipName);
    out.path.clear();
    if (world && !world->contentDir().empty() && !clipName.empty()) {
        out.path = world->contentDir() + "/sounds/" + out.name + ".wav";
        // With an error_code, a file system error reads as "not a regular file" instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(out.path, ec)) return true;
    }
    if (missing_.insert(out.name).second) {
        if (clipName.empty())
            DN_WARN("a sound cue names no clip; set the clip name");
        else if (!world || world->contentDir().empty())
            DN_WARN("sound clip \"%s\" cannot be looked up: there is no World with a content folder",
                    out.name.c_str());
        else
            DN_WARN("sound clip \"%s\" not found: add %s", out.name.c_str(), out.path.c_str());
    }
    return false;
}

float AudioService::ClipLength(std::string_view clipName) {
    AudioClip clip;
    if (!FindClip(clipName, clip)) return 0.f;
    // Keyed by path rather than name, so the same name under another content folder gets its own
    // length.
    auto it = lengths_.find(clip.path);
    if (it == lengths_.end()) it = lengths_.emplace(clip.path, WavSeconds(clip.path)).first;
    return it->second;
}

namespace {
bool SwitchOn(const char* key) {
    World* world = World::Current();
    return !world || world->prefs().GetInt(key) == 0;
}
}  // namespace

bool AudioService::SoundOn() const {
    return SwitchOn(kSoundKey);
}

bool AudioService::MusicOn() const {
    return SwitchOn(kMusicKey);
}

void AudioService::PlayOneShot(std::string_view clipName, float volume) {
    Trace::Record("sound", clipName);
    AudioClip clip;
    // SoundOn comes first, so with sound off the file is not looked up and a missing one is not
    // logged.
    if (SoundOn() && FindClip(clipName, clip)) backend_->PlayOneShot(clip, ClampVolume(volume));
}

void AudioService::StartLoop(std::string_view key, std::string_view clipName, float volume) {
    Trace::Record("sound", clipName);
    AudioClip clip;
    if (!FindClip(clipName, clip)) return;
    Wanted& wanted = loops_[std::string(key)];
    wanted = {clip, ClampVolume(volume)};
    if (SoundOn()) backend_->StartLoop(key, wanted.clip, wanted.volume);
}

void AudioService::StopLoop(std::string_view key) {
    // The map's std::less<> lets find take the string_view without building a std::string.
    if (auto it = loops_.find(key); it != loops_.end()) loops_.erase(it);
    backend_->StopLoop(key);
}

void AudioService::StartMusic(std::string_view clipName, float volume) {
    AudioClip clip;
    if (!FindClip(clipName, clip)) return;
    music_ = Wanted{clip, ClampVolume(volume)};
    if (MusicOn()) backend_->StartMusic(music_->clip, music_->volume);
}

void AudioService::StopMusic() {
    music_.reset();
    backend_->StopMusic();
}

void AudioService::ApplySwitches() {
    const bool sound = SoundOn(), music = MusicOn();
    // Only a difference from the last applied value acts, so calling this every frame does not
    // restart loops that are already sounding.
    if (sound != soundApplied_) {
        for (const auto& [key, wanted] : loops_) {
            if (sound)
                backend_->StartLoop(key, wanted.clip, wanted.volume);
            else
                backend_->StopLoop(key);
        }
    }
    if (music != musicApplied_ && music_) {
        if (music)
            backend_->StartMusic(music_->clip, music_->volume);
        else
            backend_->StopMusic();
    }
    soundApplied_ = sound;
    musicApplied_ = music;
}

void AudioService::Reset() {
    loops_.clear();
    music_.reset();
    // Taking both as on means that a switch stored as off counts as a change at the next
    // ApplySwitches.
    soundApplied_ = musicApplied_ = true;
}

namespace {
[[maybe_unused]] const bool kAudioRegistered = ProcessState::Register("audio", [] { Audio().Reset(); });
}  // namespace

}  // namespace dn
