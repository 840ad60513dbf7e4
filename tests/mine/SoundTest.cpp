// Sound cues: one clip per event, played as overlapping one-shots, dig sounds at most once a second.
#include "game/core/EventManager.h"
#include "game/presentation/AudioManager.h"
#include "platform/media/AudioSource.h"
#include "tests/mine/MineTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace mine_test {
namespace {

// Broadcasts game events into a small scene and counts the resulting sounds by clip name. The
// scene is an AudioManager whose audioPlay path leads to a child with the AudioSource. Events go
// through the static EventManager, so the kept manager pointer serves only to read the timer and
// to disable the component.
class SoundTest : public MineTestWorld {
  protected:
    void SetUp() override {
        MineTestWorld::SetUp();
        OpenObjects("Sounds",
                    {{{"name", "Audio"},
                      {"components", {{{"type", "AudioManager"}, {"audioPlay", "Audio/Play"}}}},
                      {"children", {{{"name", "Play"}, {"components", {{{"type", "AudioSource"}}}}}}}}});
        audio = world->FindObjectByName("Audio")->GetComponent<AudioManager>();
    }
    AudioManager* audio = nullptr;
};

TEST_F(SoundTest, EachEventPlaysItsClip) {
    struct Case {
        GameEvent event;
        const char* clip;
    };
    const Case cases[] = {{GameEvent::OnCrash, "CrashSound"},
                          {GameEvent::OnDig, "DigSound"},
                          {GameEvent::OnFlowPiece, "FlowSound"},
                          {GameEvent::OnUnlockBuild, "UnlockSound"}};
    for (const Case& c : cases) {
        EventManager::Broadcast(c.event);
        EXPECT_EQ(Sounds(c.clip), 1) << c.clip;
    }
    // Treasure stands outside the table because its event carries a value, which the loop's plain
    // Broadcast does not pass.
    EventManager::Broadcast(GameEvent::OnFoundTreasure, 250.f);
    EXPECT_EQ(Sounds("TreasureSound"), 1);
    // The source still names the last clip played, after five different cues went through it.
    EXPECT_EQ(world->FindObjectByName("Play")->GetComponent<dn::AudioSource>()->clip, "TreasureSound");
}

TEST_F(SoundTest, TenDigsInASecondGiveOneSoundAndTheNextComesASecondAfterIt) {
    // Digs fall at 0, 0.09 and so on up to 0.81 s, and the loop ends at 0.9 s; the further 0.2 s
    // makes 1.1 s, past the one-second limit.
    for (int i = 0; i < 10; ++i) {
        EventManager::Broadcast(GameEvent::OnDig);
        Seconds(0.09f);
    }
    EXPECT_EQ(Sounds("DigSound"), 1);
    Seconds(0.2f);
    EventManager::Broadcast(GameEvent::OnDig);
    EXPECT_EQ(Sounds("DigSound"), 2);
    // No time passes between the dig and this check, so the timer still holds its full starting
    // value.
    EXPECT_EQ(audio->timer, 1.f);
}

TEST_F(SoundTest, CrashesAreNeverLimitedAndCuesOfOneFrameAllSound) {
    for (int i = 0; i < 3; ++i) EventManager::Broadcast(GameEvent::OnCrash);
    EventManager::Broadcast(GameEvent::OnDig);
    EXPECT_EQ(Sounds("CrashSound"), 3);
    EXPECT_EQ(Sounds("DigSound"), 1);
    int debugLines = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const std::string& line : logs) debugLines += line == "AudioManager: crash";
    EXPECT_EQ(debugLines, 3);
}

TEST_F(SoundTest, ADisabledManagerIsSilent) {
    audio->SetEnabled(false);
    EventManager::Broadcast(GameEvent::OnCrash);
    EXPECT_EQ(Sounds("CrashSound"), 0);
}

}  // namespace
}  // namespace mine_test
