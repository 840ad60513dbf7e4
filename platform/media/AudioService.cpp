#include "platform/media/AudioService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/WavFile.h"
#include "platform/World.h"

namespace dn {

namespace {

float ClampVolume(float v) {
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
    auto it = lengths_.find(clip.path);
    if (it == lengths_.end()) it = lengths_.emplace(clip.path, WavSeconds(clip.path)).first;
    return it->second;
}

void AudioService::PlayOneShot(std::string_view clipName, float volume) {
    Trace::Record("sound", clipName);
    AudioClip clip;
    if (FindClip(clipName, clip)) backend_->PlayOneShot(clip, ClampVolume(volume));
}

void AudioService::StartLoop(std::string_view key, std::string_view clipName, float volume) {
    Trace::Record("sound", clipName);
    AudioClip clip;
    if (FindClip(clipName, clip)) backend_->StartLoop(key, clip, ClampVolume(volume));
}

void AudioService::StopLoop(std::string_view key) {
    backend_->StopLoop(key);
}

}  // namespace dn
