/*
 * Plays sound files through SDL_mixer: overlapping one-shots, one ambient loop and one music
 * track, each of the latter two on a channel of its own. Open must succeed before anything plays;
 * without a device the play calls return false and the game carries on. Files are loaded once into
 * clips_, which owns them until Close. The loop and the music share Loop and EndLoop, with
 * loopPath_ and musicPath_ recording what each is playing.
 */
#include "platform/sound/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Log.h"
#include "platform/media/AudioService.h"

namespace dn {
namespace {

// Channels 0 and 1 belong to the loop and the music, which leaves 2 to 31, thirty in all, for
// one-shots.
constexpr int kChannels = 32;
constexpr int kLoopChannel = 0;
constexpr int kMusicChannel = 1;
constexpr int kOneShotGroup = 1;

// ALSA prints its own lines to stderr when a device is missing. Its library is loaded here before SDL
// loads it, so its messages go to our log (shown with --verbose) and the one warning below says what
// matters. Looked up at run time: the game does not link ALSA, and a machine without it needs nothing.
extern "C" void AlsaMessage(const char* file, int line, const char* function, int err, const char* format,
                            ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Messages longer than 511 characters are cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // ALSA passes error numbers negated, so -2 is looked up as 2; 0 means there is no error text
    // to add.
    DN_INFO("audio: ALSA %s:%d (%s): %s%s%s", file ? file : "?", line, function ? function : "?", text,
            err ? ": " : "", err ? std::strerror(err < 0 ? -err : err) : "");
}

void RouteAlsaMessages() {
    // A static initialiser runs once per process, however often devices are opened. The library
    // handle is kept open, as the handler stays installed in it.
    static const bool routed = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(&AlsaMessage) == 0;
    }();
    (void)routed;
}

int MixerVolume(float volume) {
    // Adding 0.5 rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 and becomes 90.
    // Volumes outside 0 to 1 are clamped first.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open() {
    Close();
    // Stays true through every failure below, until a real output device is known to be open.
    silent_ = true;
    RouteAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SaySilent(std::string("no audio driver could start (") + SDL_GetError() + ")");
        return false;
    }
    subsystemStarted_ = true;
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        // Copied before the next SDL call, which could replace the text.
        const std::string error = Mix_GetError();
        const char* driver = SDL_GetCurrentAudioDriver();
        SaySilent(std::string("no output device on driver ") + (driver ? driver : "(none)") + " (" + error +
                  "); set SDL_AUDIODRIVER to choose another driver");
        // Undone at once, so a failed Open leaves nothing started.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    // Reserving the first two channels keeps SDL_mixer from handing them out when it picks a free
    // channel; the group limits the one-shot search to the rest.
    Mix_ReserveChannels(kMusicChannel + 1);
    Mix_GroupChannels(kMusicChannel + 1, kChannels - 1, kOneShotGroup);
    const char* driver = SDL_GetCurrentAudioDriver();
    // These drivers open normally but nobody hears them, so Open still returns true and playing
    // works as usual.
    silent_ = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
    if (silent_)
        SaySilent(std::string("SDL's ") + driver + " audio driver is active, so sound plays to nowhere",
                  true);
    return true;
}

void AudioDevice::Close() {
    if (open_) {
        // Playback stops before the clips are freed, and they are freed while the mixer is still
        // open. They were converted to this device's format, so they are not kept for the next
        // one.
        Mix_HaltChannel(-1);
        for (auto& [path, clip] : clips_) {
            if (clip) Mix_FreeChunk(clip);
        }
        Mix_CloseAudio();
    }
    clips_.clear();
    loopPath_.clear();
    musicPath_.clear();
    open_ = false;
    silent_ = true;
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
}

void AudioDevice::SaySilent(const std::string& why, bool chosen) {
    // Close leaves saidSilent_ set, so reopening does not repeat the message.
    if (saidSilent_) return;
    saidSilent_ = true;
    // A silent driver someone asked for (tests, CI) is a note; a device that failed is a problem.
    if (chosen)
        DN_INFO("audio: %s; the game runs without sound", why.c_str());
    else
        DN_WARN("audio: %s; the game runs without sound", why.c_str());
}

Mix_Chunk* AudioDevice::Clip(const std::string& path) {
    if (const auto it = clips_.find(path); it != clips_.end()) return it->second;
    Mix_Chunk* clip = Mix_LoadWAV(path.c_str());
    if (!clip) DN_WARN("audio: cannot load %s (%s); it stays silent", path.c_str(), Mix_GetError());
    // A failed load is stored as null, so a missing file warns once and is not read from disk
    // again.
    clips_.emplace(path, clip);
    return clip;
}

bool AudioDevice::PlayOneShot(const std::string& path, float volume) {
    if (!open_) return false;
    Mix_Chunk* clip = Clip(path);
    if (!clip) return false;
    int channel = Mix_GroupAvailable(kOneShotGroup);
    // With all thirty channels busy, the one-shot that started longest ago gives way to the new
    // one.
    if (channel < 0) {
        channel = Mix_GroupOldest(kOneShotGroup);
        Mix_HaltChannel(channel);
    }
    // A channel keeps its volume from the previous sound, so it is set before each play.
    Mix_Volume(channel, MixerVolume(volume));
    return Mix_PlayChannel(channel, clip, 0) >= 0;
}

bool AudioDevice::StartLoop(const std::string& path, float volume) {
    return Loop(kLoopChannel, path, volume, loopPath_);
}

void AudioDevice::StopLoop() {
    EndLoop(kLoopChannel, loopPath_);
}

bool AudioDevice::StartMusic(const std::string& path, float volume) {
    return Loop(kMusicChannel, path, volume, musicPath_);
}

void AudioDevice::StopMusic() {
    EndLoop(kMusicChannel, musicPath_);
}

bool AudioDevice::Loop(int channel, const std::string& path, float volume, std::string& playing) {
    if (!open_) return false;
    Mix_Chunk* clip = Clip(path);
    if (!clip) return false;
    Mix_Volume(channel, MixerVolume(volume));
    // Asking for what is already playing only changes its volume and does not restart it. An
    // unloadable clip returned earlier, so the current loop goes on in that case.
    if (path == playing && Mix_Playing(channel) && Mix_FadingChannel(channel) != MIX_FADING_OUT) return true;
    Mix_HaltChannel(channel);
    // The -1 repeats the clip until the channel is stopped.
    if (Mix_PlayChannel(channel, clip, -1) < 0) {
        DN_WARN("audio: cannot loop %s (%s)", path.c_str(), Mix_GetError());
        playing.clear();
        return false;
    }
    playing = path;
    return true;
}

void AudioDevice::EndLoop(int channel, std::string& playing) {
    // The fade runs in the mixer while this returns at once. Clearing the path straight away means
    // a new start during the fade cuts it off and plays from the beginning.
    if (open_ && !playing.empty()) Mix_FadeOutChannel(channel, int(kLoopFadeSeconds * 1000.f + 0.5f));
    playing.clear();
}

void AudioDevice::SetPaused(bool paused) {
    if (!open_) return;
    if (paused) {
        // The -1 addresses all channels, so loop, music and one-shots stop together and later go
        // on where they were.
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

int AudioDevice::GetCachedClipCount() const {
    return static_cast<int>(
        std::count_if(clips_.begin(), clips_.end(), [](const auto& entry) { return entry.second; }));
}

}  // namespace dn
