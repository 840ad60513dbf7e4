#pragma once
// Sound cues. Game code calls the process-wide AudioService (Audio()); it finds the clip file, records the
// cue for scripted runs (Trace kind "sound", name = clip) and hands the file to the current backend. The
// default backend is silent; the windowed app plugs in a real device with SetAudioBackend.
//
// Clips are looked up by name on every cue as <content>/sounds/<name>.wav, <content> being the current
// World's content folder. A missing clip is logged once per name and then skipped quietly; the cue is
// still recorded. Main thread only.
//
// The player's two switches live in the current World's key/value store, read as Haptic is: "Sound" for the
// cues and their loops, "Music" for the music, each on while it reads 0 (or is absent). A cue made while
// sound is off is recorded but not played; a loop or the music asked for while its switch is off starts
// when the switch comes back on (ApplySwitches), and one sounding stops when it goes off.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace dn {

// How long a stopped loop or music takes to fall silent on every backend: short enough to read as a stop,
// long enough that the wave does not end on a click.
inline constexpr float kLoopFadeSeconds = 0.06f;

struct AudioClip {
    std::string name;  // as the game asked for it, e.g. "DigSound"
    std::string path;  // the .wav file, known to exist when the backend gets it
};

// What a sound device implements. Volumes arrive clamped to 0 .. 1.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;  // overlaps whatever is sounding
    // Starts `clip` looping under `key`, replacing a loop already under that key.
    virtual void StartLoop(std::string_view key, const AudioClip& clip, float volume) = 0;
    virtual void StopLoop(std::string_view key) = 0;  // unknown key: nothing happens
    // Loops the music on its own channel, beside the cues and their loop. Starting the clip already playing
    // only changes its volume; another clip replaces it.
    virtual void StartMusic(const AudioClip& clip, float volume) = 0;
    virtual void StopMusic() = 0;
};

class SilentAudioBackend : public AudioBackend {
  public:
    void PlayOneShot(const AudioClip&, float) override {}
    void StartLoop(std::string_view, const AudioClip&, float) override {}
    void StopLoop(std::string_view) override {}
    void StartMusic(const AudioClip&, float) override {}
    void StopMusic() override {}
};

class AudioService {
  public:
    // Plays the clip once; cues overlap.
    void PlayOneShot(std::string_view clipName, float volume = 1.f);
    // Loops the clip under `key` until StopLoop(key); a second start under the same key replaces the first.
    void StartLoop(std::string_view key, std::string_view clipName, float volume = 1.f);
    void StopLoop(std::string_view key);
    // Loops the music clip until StopMusic; not a cue, so not recorded.
    void StartMusic(std::string_view clipName, float volume = 1.f);
    void StopMusic();

    static constexpr const char* kSoundKey = "Sound";
    static constexpr const char* kMusicKey = "Music";
    bool SoundOn() const;  // the current World's "Sound" reads 0; true without a World
    bool MusicOn() const;
    // Brings what sounds in line with the switches when one changed since the last call; a hash lookup
    // each otherwise, so it may run every frame.
    void ApplySwitches();

    // The clip's file, or false (logged once per name) when it does not exist.
    bool FindClip(std::string_view clipName, AudioClip& out);
    // Length in seconds from the WAV header; 0 when the clip is missing or not a PCM WAV file.
    float ClipLength(std::string_view clipName);

    AudioBackend& backend() const { return *backend_; }
    // Forgets which missing clips were logged and the lengths read (tests, or after content changed).
    void ForgetMissingClips() {
        missing_.clear();
        lengths_.clear();
    }
    void Reset();  // a fresh session: no loops or music wanted, the switches taken as on

  private:
    friend void SetAudioBackend(AudioBackend* backend);
    AudioBackend* backend_ = &silent_;
    SilentAudioBackend silent_;
    struct Wanted {
        AudioClip clip;
        float volume = 1.f;
    };
    std::map<std::string, Wanted, std::less<>> loops_;  // by key, the loops the game has started
    std::optional<Wanted> music_;
    bool soundApplied_ = true, musicApplied_ = true;  // the switches as the backend last heard them
    std::unordered_set<std::string> missing_;
    std::unordered_map<std::string, float> lengths_;  // by path: headers are read once
};

AudioService& Audio();                        // the process-wide service
void SetAudioBackend(AudioBackend* backend);  // not owned; nullptr restores the silent backend

}  // namespace dn
