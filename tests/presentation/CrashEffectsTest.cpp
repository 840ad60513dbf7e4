// What a crash and the flight home look like: the pen's pieces fly apart, fall and shrink away without
// touching the game's random draws, and the digger trails only while it flies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/presentation/ShardBurst.h"
#include "game/presentation/SpeedTrail.h"
#include "platform/World.h"
#include "platform/media/ParticleEmitter.h"

using namespace deepnib;

namespace {

constexpr float kFrame = 1.f / 60.f;

class CrashEffectsTest : public ::testing::Test {
  protected:
    std::unique_ptr<dn::World> world = std::make_unique<dn::World>(dn::WorldOptions{"", "", 1, false});

    // Rounds to whole frames: 0.15 s gives 9. Plain truncation could lose a frame when the float
    // quotient falls just below a whole number.
    void Seconds(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) world->Frame(kFrame);
    }
    dn::GameObject* Child(dn::GameObject* parent, const char* name) {
        dn::GameObject* o = world->CreateObject(name);
        o->SetParent(parent, false);
        return o;
    }
};

TEST_F(CrashEffectsTest, ABurstFlingsItsPiecesApartThenTheyShrinkAwayAndRest) {
    dn::GameObject* root = world->CreateObject("Shards");
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) Child(root, name);
    auto* burst = root->AddComponent<ShardBurst>();
    // Next is called on a temporary made from the World's generator, which stays where it was. The
    // same peek at the end then gives the same number, unless the burst drew from the stream.
    const std::uint64_t before = dn::Random(world->random()).Next();
    world->Frame(kFrame);
    Seconds(0.15f);
    glm::vec3 centre(0.f);
    for (int i = 0; i < root->childCount(); ++i) {
        const glm::vec3 p = root->GetChild(i)->transform().localPosition();
        EXPECT_GT(glm::length(p), 0.3f) << "piece " << i << " has flown out";
        EXPECT_GT(p.y, 0.f) << "piece " << i << " starts upwards";
        centre += p;
    }
    // The sum over the six pieces becomes their mean, without y because they all rise. Pieces
    // flung to one side would shift it, while opposite ones cancel out.
    EXPECT_LT(glm::length(glm::vec2(centre.x, centre.z)) / 6.f, 0.8f) << "out all round, not one way";
    EXPECT_FALSE(burst->Resting());

    // Counted on top of the 10 frames already run, so the pieces' time is surely over.
    Seconds(burst->life);
    EXPECT_TRUE(burst->Resting());
    for (int i = 0; i < root->childCount(); ++i) {
        EXPECT_FALSE(root->GetChild(i)->activeSelf()) << "piece " << i;
        EXPECT_LE(root->GetChild(i)->transform().localScale().x, 1e-3f);
    }
    EXPECT_EQ(dn::Random(world->random()).Next(), before) << "the game's random stream is untouched";
}

TEST_F(CrashEffectsTest, TheTrailShowsOnlyWhileTheDiggerFlies) {
    dn::GameObject* digger = world->CreateObject("Digger");
    auto* emitter = digger->AddComponent<dn::ParticleEmitter>();
    // The two slow steps at the end last 20 frames, or 0.33 s, so particles from the end of the
    // flight are still alive at the last check.
    emitter->startLifetime = 0.4f;
    auto* trail = digger->AddComponent<SpeedTrail>();
    world->Frame(kFrame);
    const struct {
        float speed;  // world units per second, downwards as when digging, upwards as when flying
        bool trails;
    } steps[] = {{-3.f, false}, {25.f, true}, {25.f, true}, {4.f, false}, {0.f, false}};
    for (const auto& step : steps) {
        for (int i = 0; i < 10; ++i) {
            // The trail is told no speed: the object is moved before each frame, by about 0.42
            // units at 25 per second, and the trail has to judge by that.
            digger->transform().SetLocalPosition(digger->transform().localPosition() +
                                                 glm::vec3(0.f, step.speed * kFrame, 0.f));
            world->Frame(kFrame);
        }
        EXPECT_EQ(trail->Trailing(), step.trails) << "at " << step.speed;
        EXPECT_EQ(emitter->emissionRate > 0.f, step.trails) << "at " << step.speed;
    }
    EXPECT_GT(emitter->particleCount(), 0) << "what the flight left still fades out";
}

}  // namespace
