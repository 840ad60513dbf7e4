/*
 * Drives SdlAudioBackend the way game code does, through cues on dn::Audio(), and checks what
 * arrives at the device behind it. Cues name a clip without folder or extension, and the fixture's
 * World is built over a temporary folder whose sounds directory holds the matching WAV files.
 * Open() installs the backend in dn::Audio() even when no device can be had, and Close() takes it
 * out again. Loops carry a key, and a stop counts only when it names the key that is sounding.
 */
#include "platform/sound/SdlAudioBackend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/World.h"
#include "tests/media/MediaFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace dn {
namespace {

using dn::test::ScopedEnv;

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "sounds");
        std::filesystem::create_directories(dir / "scenes");
        dn::test::WriteWav(dir / "sounds" / "DigSound.wav", 22050, 0.1f);
        dn::test::WriteWav(dir / "sounds" / "CarEngine.wav", 22050, 1.f);
        // This file exists but cannot be decoded, which is a different failure from a clip name
        // that has no file at all.
        std::ofstream(dir / "sounds" / "Broken.wav") << "not a wave file";
        world = std::make_unique<dn::World>(dn::WorldOptions{dir.string(), dir.string(), 1, false});
    }
    // Drops the World while its folder still exists; the folder is removed later, when the
    // fixture's members are destroyed.
    void TearDown() override { world.reset(); }

    dn::test::TempDir folder_{"dn_sound"};
    // Initialised from folder_, so it must stay declared after it.
    const std::filesystem::path dir{folder_.path()};
    std::unique_ptr<dn::World> world;
};

TEST_F(SdlAudioBackendTest, CuesReachTheMixerWhileOpenAndTheSilentBackendAfterClose) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.Open());
    EXPECT_EQ(&dn::Audio().backend(), &audio);
    EXPECT_TRUE(audio.device().IsOpen());

    dn::Audio().PlayOneShot("DigSound");
    dn::Audio().PlayOneShot("DigSound", 0.4f);
    // An unknown name must leave the cache alone: the count below stays at 1.
    dn::Audio().PlayOneShot("NoSuchClip");
    EXPECT_EQ(audio.device().GetCachedClipCount(), 1);  // decoded once, played twice
    audio.SetPaused(true);
    audio.SetPaused(false);

    audio.Close();
    EXPECT_NE(&dn::Audio().backend(), &audio);
    EXPECT_FALSE(audio.device().IsOpen());
    dn::Audio().PlayOneShot("DigSound");  // goes nowhere, harmlessly
    audio.Close();
}

TEST_F(SdlAudioBackendTest, TheLoopStartedLastSoundsUnderItsKey) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.Open());
    struct Step {
        const char* action;  // "start" or "stop"
        const char* key;
        const char* clip;
        const char* loopKeyAfter;
        bool soundingAfter;
    };
    // The rows run in order against one backend, so each expectation builds on the state left by
    // the rows before it. For example, the second "stop car" finds no loop only because the row
    // above already ended it, and "hum" is the key that the following "start car" replaces.
    // Inserting or moving a row can change what later rows should expect.
    const Step steps[] = {
        {"start", "car", "CarEngine", "car", true},
        {"stop", "flow", "", "car", true},           // another key's stop leaves the engine running
        {"start", "car", "CarEngine", "car", true},  // starting it again keeps it going
        {"start", "car", "Broken", "car", true},     // a clip that cannot load leaves the old loop
        {"stop", "car", "", "", false},
        {"stop", "car", "", "", false},  // twice is harmless
        {"start", "hum", "CarEngine", "hum", true},
        {"start", "car", "CarEngine", "car", true},   // a loop under a new key replaces the old one
        {"start", "car", "NoSuchClip", "car", true},  // missing clips never reach the backend
    };
    for (const Step& step : steps) {
        if (std::string(step.action) == "start")
            dn::Audio().StartLoop(step.key, step.clip);
        else
            dn::Audio().StopLoop(step.key);
        EXPECT_EQ(audio.loopKey(), step.loopKeyAfter) << step.action << " " << step.key << " " << step.clip;
        EXPECT_EQ(audio.device().IsLoopPlaying(), step.soundingAfter)
            << step.action << " " << step.key << " " << step.clip;
    }
}

TEST_F(SdlAudioBackendTest, WithoutAnAudioDeviceTheGameRunsSilently) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlAudioBackend audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_EQ(&dn::Audio().backend(), &audio);  // installed all the same, so cues keep being recorded
    dn::Audio().PlayOneShot("DigSound");
    dn::Audio().StartLoop("car", "CarEngine");
    // A loop that could not start must not leave its key behind, or the backend would claim to
    // sound something.
    EXPECT_EQ(audio.loopKey(), "");
    dn::Audio().StopLoop("car");
    EXPECT_EQ(audio.device().GetCachedClipCount(), 0);
}

}  // namespace
}  // namespace dn
