/*
 * Checks an AudioDevice without needing sound hardware: SDL is steered through SDL_AUDIODRIVER,
 * either to its dummy driver or to a name that matches no driver, so opening succeeds or fails on
 * purpose. The fixture writes two real WAV files into a temporary folder, and the tests play them
 * as one-shots or as the loop. Results are read from return values, the cached clip count and the
 * number of captured log lines. The variable has to be set before Open(), so each test declares
 * its ScopedEnv first.
 */
#include "platform/sound/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/WavFile.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace dn {
namespace {

// Writes a short 16-bit mono tone as a WAV file.
void WriteTone(const std::string& path, int samples) {
    std::vector<std::int16_t> tone(static_cast<size_t>(samples));
    // A square wave that changes sign every 25 samples: samples 0 to 24 are -6000, 25 to 49 are
    // 6000. A full cycle is 50 samples, which at 22050 Hz gives 441 Hz.
    for (int i = 0; i < samples; ++i) tone[size_t(i)] = (i / 25) % 2 ? 6000 : -6000;
    WriteWav(path, 22050, tone);
}

class AudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clip = folder / "dig.wav";
        hum = folder / "hum.wav";
        // At 22050 Hz the clip lasts 0.1 s and the hum 1 s.
        WriteTone(clip, 2205);
        WriteTone(hum, 22050);
    }

    dn::test::TempDir folder{"dn_audio_test"};
    std::string clip, hum;
    std::string missing = "/nonexistent/sounds/crash.wav";
};

TEST_F(AudioDeviceTest, DummyDriverPlaysSilentlyAndSaysSoOnce) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Declared before the device, so it is destroyed after it and still collects lines written
    // while the device shuts down.
    test::LogCapture log;
    AudioDevice audio;
    ASSERT_TRUE(audio.Open());
    EXPECT_TRUE(audio.IsOpen());
    EXPECT_TRUE(audio.IsSilent());
    ASSERT_TRUE(audio.Open()) << "reopening works";
    EXPECT_EQ(log.Count("audio:"), 1);
}

TEST_F(AudioDeviceTest, OneShotsOverlapAndShareOneDecodedClip) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice audio;
    ASSERT_TRUE(audio.Open());
    // More at once than there are channels: the oldest give way, none is refused.
    for (int i = 0; i < 48; ++i) EXPECT_TRUE(audio.PlayOneShot(clip, 0.5f)) << "play " << i;
    EXPECT_EQ(audio.GetCachedClipCount(), 1);
}

TEST_F(AudioDeviceTest, UnreadableClipsAreReportedOnceAndSkipped) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    test::LogCapture log;
    AudioDevice audio;
    ASSERT_TRUE(audio.Open());
    EXPECT_FALSE(audio.PlayOneShot(missing));
    EXPECT_FALSE(audio.PlayOneShot(missing));
    EXPECT_FALSE(audio.StartLoop(missing));
    EXPECT_FALSE(audio.IsLoopPlaying());
    // Counts lines holding the path, so the two failed one-shots and the failed loop must share a
    // single report.
    EXPECT_EQ(log.Count(missing), 1);
    EXPECT_EQ(audio.GetCachedClipCount(), 0);
}

TEST_F(AudioDeviceTest, LoopStartsOnceStopsAndIsNotTakenByOneShots) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice audio;
    ASSERT_TRUE(audio.Open());
    ASSERT_TRUE(audio.StartLoop(hum, 0.6f));
    EXPECT_TRUE(audio.StartLoop(hum, 0.3f)) << "starting it again only changes its volume";
    for (int i = 0; i < 40; ++i) audio.PlayOneShot(clip);
    EXPECT_TRUE(audio.IsLoopPlaying());
    EXPECT_TRUE(audio.StartLoop(clip)) << "another clip replaces the loop";
    audio.StopLoop();
    EXPECT_FALSE(audio.IsLoopPlaying());
    EXPECT_TRUE(audio.StartLoop(hum)) << "a stopped loop can start again";
    audio.SetPaused(true);
    audio.SetPaused(false);
    EXPECT_TRUE(audio.IsLoopPlaying());
}

TEST_F(AudioDeviceTest, WithoutADeviceEverythingIsAQuietNoOp) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    test::LogCapture log;
    AudioDevice audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_FALSE(audio.PlayOneShot(clip));
    EXPECT_FALSE(audio.StartLoop(hum));
    EXPECT_FALSE(audio.IsLoopPlaying());
    audio.StopLoop();
    audio.SetPaused(true);
    // Counted after the play, loop and pause calls too, so none of those may add another "audio:"
    // line.
    EXPECT_EQ(log.Count("audio:"), 1) << "said once, however often it is opened";
    audio.Close();
    audio.Close();
}

}  // namespace
}  // namespace dn
