/*
 * Drives a particle emitter frame by frame and checks its particles by count, age, motion and
 * colour. The emitter starts on activation or on Play, which emits the burst and then a steady
 * rate into a pool of limited size. Particles age with game time and vanish at the lifetime they
 * were given at birth. Where the steady rate is 0, the burst alone decides the count.
 */
#include <cmath>

#include "MediaFixture.h"
#include "platform/media/ParticleEmitter.h"

using namespace dn;

namespace {

class ParticleEmitterTest : public test::MediaTest {
  protected:
    // An emitter that only bursts, with particles that live long enough to count.
    ParticleEmitter* MakeEmitter(int burst, float lifetime = 10.f) {
        GameObject* o = world->CreateObject("Smoke");
        // Activation plays the emitter, so the object stays inactive until burst, rate and
        // lifetime are set. Otherwise the burst would use the default values.
        o->SetActive(false);
        auto* e = o->AddComponent<ParticleEmitter>();
        e->burstCount = burst;
        e->emissionRate = 0.f;
        e->startLifetime = lifetime;
        o->SetActive(true);
        return e;
    }
};

TEST_F(ParticleEmitterTest, ABurstEmitsBurstCountUpToThePool) {
    struct Case {
        int burst, pool, expected;
    };
    // The count is the smaller of burst and pool: 150 into a pool of 100 gives 100, and a pool of
    // 0 takes none of the 5.
    for (Case c :
         {Case{0, 100, 0}, Case{12, 100, 12}, Case{100, 100, 100}, Case{150, 100, 100}, Case{5, 0, 0}}) {
        GameObject* o = world->CreateObject("Dust");
        o->SetActive(false);
        auto* e = o->AddComponent<ParticleEmitter>();
        e->burstCount = c.burst;
        e->maxParticles = c.pool;
        e->emissionRate = 0.f;
        o->SetActive(true);
        EXPECT_EQ(e->particleCount(), c.expected) << "burst " << c.burst << ", pool " << c.pool;
    }
}

TEST_F(ParticleEmitterTest, LifetimeZeroShowsNothing) {
    ParticleEmitter* e = MakeEmitter(20, 0.f);
    // Both ways of emitting are tried: the burst of 20 at activation, and now 50 per second for
    // one second.
    e->emissionRate = 50.f;
    EXPECT_EQ(e->particleCount(), 0);
    Run(60);
    EXPECT_EQ(e->particleCount(), 0);
    int seen = 0;
    e->ForEachParticle([&](const Particle&) { ++seen; });
    EXPECT_EQ(seen, 0);
}

TEST_F(ParticleEmitterTest, ParticlesDieAtTheirLifetimeAndLowerLifetimesApplyToNewOnes) {
    ParticleEmitter* e = MakeEmitter(10, 0.5f);
    // A lifetime of 0.5 s is 30 frames. The checks fall at 29 and 31, which leaves a frame on both
    // sides for rounding in the summed time.
    Run(29);
    EXPECT_EQ(e->particleCount(), 10);
    Run(2);
    EXPECT_EQ(e->particleCount(), 0);

    e->startLifetime = 1.f;
    e->Play();
    e->startLifetime = 0.f;  // what a cold stamina bar does to the smoke
    // 30 frames are half of the 1 s lifetime given at birth, and 61 frames are just past it.
    Run(30);
    EXPECT_EQ(e->particleCount(), 10) << "particles keep the lifetime they were born with";
    Run(31);
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(ParticleEmitterTest, EmissionRateAndDuration) {
    ParticleEmitter* e = MakeEmitter(0);
    e->emissionRate = 30.f;
    e->loop = false;
    e->duration = 1.f;
    e->Play();
    // 30 per second for half a second is 15. After 90 frames the count is 30 and not 45, because
    // emission ended at 1 s. The 10 s lifetime keeps particles from expiring during the test.
    Run(30);
    EXPECT_NEAR(e->particleCount(), 15, 1);
    EXPECT_TRUE(e->isPlaying());
    Run(60);
    EXPECT_NEAR(e->particleCount(), 30, 1) << "emission stops after its duration";
    EXPECT_FALSE(e->isPlaying());

    e->Clear();
    e->loop = true;
    e->Play();
    Run(180);
    EXPECT_NEAR(e->particleCount(), 90, 1);
    e->Stop();
    Run(60);
    EXPECT_NEAR(e->particleCount(), 90, 1) << "stopped: no new particles, the old ones live on";
}

TEST_F(ParticleEmitterTest, MotionColourAndGravity) {
    ParticleEmitter* e = MakeEmitter(8, 2.f);
    // Removes the burst emitted at activation, before speed, gravity, colours and position were
    // set. Play then emits 8 new particles that use them.
    e->Clear();
    e->startSpeed = 0.f;
    e->gravity = 1.f;
    e->color = glm::vec4(1.f, 0.f, 0.f, 1.f);
    e->endColor = glm::vec4(0.f, 0.f, 1.f, 0.f);
    e->transform().SetPosition(glm::vec3(3.f, 10.f, 0.f));
    e->Play();
    // One second is half of the 2 s lifetime, so the colour is midway between red and transparent
    // blue: 0.5 in r, b and a. Stepping once per frame falls about 9.81 / 120 = 0.08 further than
    // the exact 4.905, which the tolerance of 0.1 allows for.
    Run(60);
    ASSERT_EQ(e->particleCount(), 8);
    for (const Particle& p : e->particles()) {
        EXPECT_NEAR(p.position.x, 3.f, 1e-4f);
        // Falling from rest for 1 s at 9.81 m/s², stepped once per frame.
        EXPECT_NEAR(p.position.y, 10.f - 0.5f * 9.81f, 0.1f);
        EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
        EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    }
}

TEST_F(ParticleEmitterTest, SpeedFollowsTheConeAroundTheObjectsUp) {
    ParticleEmitter* e = MakeEmitter(0, 5.f);
    e->startSpeed = 2.f;
    e->coneAngle = 30.f;
    e->burstCount = 50;
    // Half a turn about x sends the object's up to (0, -1, 0), so a cone fixed to the world's up
    // would fail. The angle is measured from the axis to the edge of the cone, not across it.
    e->transform().SetRotation(glm::angleAxis(glm::radians(180.f), glm::vec3(1.f, 0.f, 0.f)));  // upside down
    e->Play();
    for (const Particle& p : e->particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 2.f, 1e-4f);
        const float fromDown =
            glm::degrees(std::acos(glm::dot(glm::normalize(p.velocity), glm::vec3(0, -1, 0))));
        EXPECT_LE(fromDown, 30.f + 1e-2f);
    }
}

TEST_F(ParticleEmitterTest, OnlyActiveEmittersSimulateAndThePoolNeverMoves) {
    ParticleEmitter* e = MakeEmitter(10);
    // The address is kept to show that frames, deactivation and a new burst do not reallocate the
    // storage.
    const Particle* pool = e->particles().data();
    world->SetTimeScale(0.f);
    // A copy, since a reference would follow the particle and the comparison could not fail.
    const glm::vec3 before = e->particles()[0].position;
    Run(30);
    EXPECT_EQ(e->particles()[0].position, before) << "paused game, paused particles";
    world->SetTimeScale(1.f);
    Run(30);
    EXPECT_EQ(e->particles().data(), pool);

    e->gameObject().SetActive(false);
    EXPECT_EQ(e->particleCount(), 0) << "a deactivated effect disappears";
    // With playOnAwake off, activation emits nothing, so a count of 0 shows that the old particles
    // were dropped and not merely hidden.
    e->playOnAwake = false;
    e->gameObject().SetActive(true);
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_FALSE(e->isPlaying());
    e->Play();
    EXPECT_EQ(e->particleCount(), 10);
    EXPECT_EQ(e->particles().data(), pool);
}

}  // namespace
