#pragma once
// Sound output through SDL2_mixer: overlapping one-shot WAV clips, one looping clip (the engine hum) and
// the music, each loop on a channel of its own.
// Without an audio device, or with SDL_AUDIODRIVER=dummy, everything still works silently and the device
// says so once on stderr, however often it is reopened.

#include <string>
#include <unordered_map>

struct Mix_Chunk;

namespace dn {

class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output device. Returns whether the mixer runs; false means silent no-op mode.
    bool Open();
    void Close();  // stops every sound and frees the cached clips; safe to call twice

    bool IsOpen() const { return open_; }      // the mixer runs, clips load and play
    bool IsSilent() const { return silent_; }  // nothing reaches a speaker (no device, or the dummy driver)

    // Plays a clip once over whatever else plays; when every channel is busy the oldest one-shot gives way.
    // The clip is decoded on first use and kept. Returns false when the mixer is not open or the file
    // cannot be read (reported once per path).
    bool PlayOneShot(const std::string& path, float volume = 1.0f);
    // Loops a clip on its own channel, which one-shots never take. Starting the clip already looping only
    // changes its volume; another clip replaces it.
    bool StartLoop(const std::string& path, float volume = 1.0f);
    void StopLoop();  // fades the loop out over a few milliseconds, so it ends without a click
    bool IsLoopPlaying() const { return !loopPath_.empty(); }
    // The same for the music, on a channel of its own.
    bool StartMusic(const std::string& path, float volume = 1.0f);
    void StopMusic();
    bool IsMusicPlaying() const { return !musicPath_.empty(); }

    void SetPaused(bool paused);  // holds every channel, for the game going to the background

    int GetCachedClipCount() const;  // clips decoded so far

  private:
    Mix_Chunk* Clip(const std::string& path);
    bool Loop(int channel, const std::string& path, float volume, std::string& playing);
    void EndLoop(int channel, std::string& playing);
    void SaySilent(const std::string& why, bool chosen = false);  // chosen: a silent driver was asked for

    bool subsystemStarted_ = false;
    bool open_ = false;
    bool silent_ = true;
    bool saidSilent_ = false;
    std::string loopPath_;
    std::string musicPath_;
    std::unordered_map<std::string, Mix_Chunk*> clips_;  // nullptr marks a path that failed to load
};

}  // namespace dn
