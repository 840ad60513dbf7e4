#include "platform/media/AudioService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace dn {

namespace {

float ClampVolume(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

uint32_t ReadLe32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

// Seconds of sound in a RIFF/WAVE file: the data chunk's size over the format's byte rate.
float WavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[12];
    if (!in.read(header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return 0.f;
    uint32_t byteRate = 0;
    char chunk[8];
    while (in.read(chunk, 8)) {
        const uint32_t size = ReadLe32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            char fmt[16];
            if (!in.read(fmt, 16)) return 0.f;
            byteRate = ReadLe32(fmt + 8);
            in.seekg(std::streamoff(size - 16 + (size & 1u)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return byteRate > 0 ? float(double(size) / byteRate) : 0.f;
        } else {
            in.seekg(std::streamoff(size + (size & 1u)), std::ios::cur);
        }
    }
    return 0.f;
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
    if (it == lengths_.end()) it = lengths_.emplace(clip.path, WavLength(clip.path)).first;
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
