/*
 * Checks the audio service and the audio source component by watching what reaches a recording
 * backend. A cue made through Audio() or a source leaves a trace, a possible warning and, when its
 * clip is found and its switch is on, a backend call. The fixture puts the recorder in place for
 * each test and removes it afterwards, because the service outlives a single test. Expectations
 * depend on call order, so tests read the recorded list by index or from its end.
 */
#include <string>
#include <vector>

#include "MediaFixture.h"
#include "platform/KeyValueStore.h"
#include "platform/media/AudioService.h"
#include "platform/media/AudioSource.h"

using namespace dn;

namespace {

class RecordingBackend : public AudioBackend {
  public:
    // One record shape serves all five callbacks; text that a callback has no value for stays
    // empty and its volume stays 0.
    struct Call {
        std::string what;
        std::string key;
        std::string clip;
        std::string path;
        float volume = 0.f;
    };
    void PlayOneShot(const AudioClip& clip, float volume) override {
        calls.push_back({"oneshot", "", clip.name, clip.path, volume});
    }
    void StartLoop(std::string_view key, const AudioClip& clip, float volume) override {
        // The key arrives as a string_view, which owns nothing, so it is copied to stay valid
        // after the call returns.
        calls.push_back({"start", std::string(key), clip.name, clip.path, volume});
    }
    void StopLoop(std::string_view key) override { calls.push_back({"stop", std::string(key), "", "", 0.f}); }
    void StartMusic(const AudioClip& clip, float volume) override {
        calls.push_back({"music", "", clip.name, clip.path, volume});
    }
    void StopMusic() override { calls.push_back({"stop music", "", "", "", 0.f}); }
    std::vector<Call> calls;
};

class AudioTest : public test::MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Missing clips are warned about once per name, so that memory is cleared here; otherwise
        // a name used by an earlier test would give no warning in this one.
        Audio().ForgetMissingClips();
        // Resetting before the recorder is installed keeps any calls made by the reset out of the
        // list, so each test starts with no recorded calls.
        Audio().Reset();
        SetAudioBackend(&backend);
    }
    void TearDown() override {
        Audio().Reset();
        // The recorder is a member of the fixture and dies with it, so the service must let go of
        // the pointer first.
        SetAudioBackend(nullptr);
        MediaTest::TearDown();
    }
    RecordingBackend backend;
};

TEST_F(AudioTest, ACueTracesItsClipAndReachesTheBackendWithTheFile) {
    Audio().PlayOneShot("DigSound", 0.7f);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].kind, "sound");
    EXPECT_EQ(traces[0].name, "DigSound");
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].what, "oneshot");
    EXPECT_EQ(backend.calls[0].path, (dir / "sounds" / "DigSound.wav").string());
    EXPECT_FLOAT_EQ(backend.calls[0].volume, 0.7f);
    EXPECT_TRUE(warnings.empty());
}

// The player's switches: what is off is not played, what was wanted starts again when it comes back on,
// and the cues stay in the trace either way.
TEST_F(AudioTest, TheSoundAndMusicSwitchesSilenceAndRestoreWhatTheyGovern) {
    std::vector<std::string> seen;
    // Returns the calls made since the last use and empties the recorder, so each expectation
    // covers one step only. The clip is appended only when there is one: a start reads "start
    // CarSound", a stop just "stop".
    auto calls = [this, &seen] {
        seen.clear();
        for (const auto& c : backend.calls) seen.push_back(c.what + (c.clip.empty() ? "" : " " + c.clip));
        backend.calls.clear();
        return seen;
    };
    using V = std::vector<std::string>;
    Audio().StartMusic("CarSound", 0.4f);
    Audio().StartLoop("engine", "CarSound", 0.8f);
    EXPECT_EQ(calls(), (V{"music CarSound", "start CarSound"}));

    // The stored value is inverted: 1 turns the sound off and 0 turns it on. Running loops and
    // music react only when ApplySwitches is called.
    world->prefs().SetInt(AudioService::kSoundKey, 1);
    Audio().ApplySwitches();
    Audio().PlayOneShot("DigSound");
    Audio().ApplySwitches();  // nothing changed since the last call: nothing happens
    EXPECT_EQ(calls(), (V{"stop"})) << "the loop stops, the cue is not played, the music goes on";
    EXPECT_EQ(CountTraces("sound"), 2) << "the loop and the cue made while sound is off; music is no cue";

    // Both settings change before a single ApplySwitches, and the expected list fixes the order:
    // the sound switch is handled first, then the music switch.
    world->prefs().SetInt(AudioService::kMusicKey, 1);
    world->prefs().SetInt(AudioService::kSoundKey, 0);
    Audio().ApplySwitches();
    EXPECT_EQ(calls(), (V{"start CarSound", "stop music"}));

    // Sound is on here, so the stop reaches the backend at once. Turning sound off afterwards
    // finds no loop and adds no second "stop".
    Audio().StopLoop("engine");
    // This request replaces CarSound as the wanted music, which is why DigSound starts when the
    // switch comes back on.
    Audio().StartMusic("DigSound", 0.5f);  // asked for while music is off: waits for the switch
    world->prefs().SetInt(AudioService::kSoundKey, 1);
    Audio().ApplySwitches();
    world->prefs().SetInt(AudioService::kMusicKey, 0);
    Audio().ApplySwitches();
    EXPECT_EQ(calls(), (V{"stop", "music DigSound"})) << "a stopped loop does not come back";
}

TEST_F(AudioTest, VolumesReachTheBackendClamped) {
    struct Case {
        float asked, given;
    };
    // Values outside 0 to 1 go to the nearer end, so 3 becomes 1. NaN needs its own row because
    // comparisons with it are false and a plain clamp would pass it through.
    for (Case c : {Case{-1.f, 0.f}, Case{0.f, 0.f}, Case{0.25f, 0.25f}, Case{3.f, 1.f}, Case{NAN, 0.f}}) {
        Audio().PlayOneShot("DigSound", c.asked);
        EXPECT_FLOAT_EQ(backend.calls.back().volume, c.given) << "asked " << c.asked;
    }
}

TEST_F(AudioTest, AMissingClipIsLoggedOnceByNameAndStillTraced) {
    Audio().PlayOneShot("CrashSound", 1.f);
    Audio().PlayOneShot("CrashSound", 1.f);
    // A loop shares the warning memory with one-shots: three cues give three traces but a single
    // warning.
    Audio().StartLoop("engine", "CrashSound", 1.f);
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_EQ(CountTraces("sound"), 3);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"CrashSound\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("sounds/CrashSound.wav"), std::string::npos) << warnings[0];

    test::WriteWav(dir / "sounds" / "CrashSound.wav", 8000, 0.1f);
    Audio().PlayOneShot("CrashSound", 1.f);
    EXPECT_EQ(backend.calls.size(), 1u) << "a clip added later is found on the next cue";
}

TEST_F(AudioTest, TheSilentBackendIsTheDefault) {
    SetAudioBackend(nullptr);
    Audio().PlayOneShot("DigSound", 1.f);
    // Passing null selects the silent backend, so backend() still refers to a real object that can
    // be cast.
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&Audio().backend()), nullptr);
    EXPECT_EQ(CountTraces("sound"), 1) << "cues are recorded whatever the device";
}

TEST_F(AudioTest, ClipLengthComesFromTheWavHeader) {
    EXPECT_FLOAT_EQ(Audio().ClipLength("DigSound"), 0.5f);
    EXPECT_FLOAT_EQ(Audio().ClipLength("CarSound"), 2.f);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ClipLength opens the file.
    std::ofstream(dir / "sounds" / "Broken.wav") << "not a wave file";
    // A file with an unreadable header and a file that does not exist both give a length of
    // exactly 0.
    EXPECT_EQ(Audio().ClipLength("Broken"), 0.f);
    EXPECT_EQ(Audio().ClipLength("Nowhere"), 0.f);
}

TEST_F(AudioTest, OneShotSourcePlaysForTheClipLengthOnRealTime) {
    auto* source = world->CreateObject("Speaker")->AddComponent<AudioSource>();
    source->volume = 0.5f;
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot("DigSound");
    EXPECT_TRUE(source->isPlaying());
    // No volume was passed to PlayOneShot, so the source's own 0.5 is used.
    EXPECT_FLOAT_EQ(backend.calls.back().volume, 0.5f);
    world->SetTimeScale(0.f);  // sound keeps going while the game is paused
    // The clip lasts 0.5 s, so 20 steps must stay below that and 32 in total must pass it. At 1/60
    // s a step that is about 0.33 s and 0.53 s.
    Run(20);
    EXPECT_TRUE(source->isPlaying());
    Run(12);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->clip.empty()) << "a one-shot leaves the source's clip alone";
}

TEST_F(AudioTest, LoopingSourceRunsUntilStoppedDisabledOrDestroyed) {
    GameObject* car = world->CreateObject("Car");
    auto* source = car->AddComponent<AudioSource>();
    source->clip = "CarSound";
    source->loop = true;
    source->Play();
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].what, "start");
    const std::string key = backend.calls[0].key;
    EXPECT_FALSE(key.empty());
    EXPECT_TRUE(source->isPlaying());
    // Runs far past the 2 s length of CarSound, so an end time taken from the clip length would
    // show up here.
    Run(600);
    EXPECT_TRUE(source->isPlaying());

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(backend.calls.size(), 2u);
    EXPECT_EQ(backend.calls[1].what, "stop");
    EXPECT_EQ(backend.calls[1].key, key);
    source->Stop();
    EXPECT_EQ(backend.calls.size(), 2u) << "stopping twice tells the device once";

    source->Play();
    car->SetActive(false);
    EXPECT_EQ(backend.calls.back().what, "stop");

    auto* other = world->CreateObject("Other")->AddComponent<AudioSource>();
    other->clip = "CarSound";
    other->loop = true;
    other->Play();
    EXPECT_NE(backend.calls.back().key, key) << "each source loops under its own key";
    world->Destroy(&other->gameObject());
    // One step runs after Destroy before the check. The last call before it was the start of this
    // loop, so the "stop" can only come from the removal.
    Run(1);
    EXPECT_EQ(backend.calls.back().what, "stop");
}

TEST_F(AudioTest, PlayOnAwakeAndAMissingClipName) {
    GameObject* o = world->CreateObject("Ambience");
    // The object is inactive while the component is added, so clip and playOnAwake are set before
    // the source wakes.
    o->SetActive(false);
    auto* source = o->AddComponent<AudioSource>();
    source->clip = "DigSound";
    source->playOnAwake = true;
    EXPECT_TRUE(backend.calls.empty());
    o->SetActive(true);
    EXPECT_EQ(backend.calls.size(), 1u);

    source->clip.clear();
    source->Play();
    EXPECT_EQ(backend.calls.size(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    // With no clip name to report, the warning names the game object instead.
    EXPECT_NE(warnings[0].find("\"Ambience\""), std::string::npos) << warnings[0];
}

}  // namespace
