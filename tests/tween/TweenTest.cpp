/*
 * Drives TweenManager directly, without a world, to pin down its timing, looping, killing and
 * callback rules. Tweens reach their values through a getter and a setter, and time moves when
 * Update is called with a scaled and an unscaled step. Most tests use steps that are exact in
 * binary, such as 0.25 and 0.5, so positions can be worked out by hand. The later tests call back
 * into the manager from setters and completions, where it has to stay consistent in the middle of
 * an update.
 */
#include "platform/tween/TweenManager.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using dn::Ease;
using dn::LoopKind;
using dn::TweenId;
using dn::TweenManager;
using dn::TweenOptions;

// Holds one float that the tweens animate and counts how often it is written, so a test can tell
// "not written" from "written with the same value".
class TweenTest : public ::testing::Test {
  protected:
    // The lambdas capture the fixture, so value may be changed by a test before the tween reads
    // its start.
    TweenId FloatTo(float end, float duration, TweenOptions options = {}) {
        return tweens.To<float>([this] { return value; },
                                [this](float v) {
                                    value = v;
                                    ++sets;
                                },
                                end, duration, std::move(options));
    }
    // Passes one step as both scaled and unscaled time; tests about time scale call Update
    // themselves.
    void Run(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }

    TweenManager tweens;
    float value = 0.f;
    int sets = 0;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
    value = 2.f;
    int completions = 0;
    const TweenId id = FloatTo(6.f, 1.f, {.onComplete = [&] { ++completions; }});
    EXPECT_TRUE(tweens.IsActive(id));
    Run(0.5f);
    // OutQuad(0.5) is 0.75, so the value is 2 + 4 * 0.75 = 5.
    EXPECT_FLOAT_EQ(value, 2.f + 4.f * 0.75f);
    EXPECT_EQ(completions, 0);
    Run(0.5f);
    EXPECT_EQ(value, 6.f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tweens.IsActive(id));
    // Further updates must not complete the tween again.
    Run(0.5f, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
    FloatTo(10.f, 1.f, {.ease = Ease::Linear, .delay = 0.5f});
    Run(0.25f);
    EXPECT_EQ(sets, 0);
    value = 4.f;  // changed while the tween waits: the tween must start from here
    // Uses up the delay with no time left over: the tween starts at progress 0 and takes 4 as its
    // start.
    Run(0.25f);
    EXPECT_EQ(value, 4.f);
    Run(0.5f);
    // Half way from 4 to 10. A start read at creation would give 5.
    EXPECT_FLOAT_EQ(value, 7.f);
}

TEST_F(TweenTest, TimeLeftOverAfterTheDelayCarriesIn) {
    FloatTo(1.f, 1.f, {.ease = Ease::Linear, .delay = 0.5f});
    // 0.5 s go to the delay and the remaining 0.25 s already move the value.
    Run(0.75f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, RestartLoopsRunFromTheStartEachCycle) {
    int completions = 0;
    FloatTo(1.f, 1.f, {.ease = Ease::Linear, .loops = 3, .onComplete = [&] { ++completions; }});
    Run(0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    // Total time 1.25 s: one whole cycle is dropped and 0.25 of the second remains.
    Run(1.f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    Run(1.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_EQ(completions, 0);
    // Reaches 3 s exactly. The last cycle must rest on the end and not wrap to the start.
    Run(0.25f);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoGoesThereAndBack) {
    int completions = 0;
    // Each direction counts as a cycle, so two loops are one trip there and back, ending on the
    // start value.
    FloatTo(1.f, 1.f, {.ease = Ease::Linear, .loops = 2, .loopKind = LoopKind::Yoyo, .onComplete = [&] {
                           ++completions;
                       }});
    Run(0.75f);
    EXPECT_FLOAT_EQ(value, 0.75f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);  // 0.25 into the way back
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    Run(0.25f);
    EXPECT_EQ(value, 0.f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoBackwardCycleMirrorsTheEase) {
    FloatTo(1.f, 1.f, {.loops = -1, .loopKind = LoopKind::Yoyo});
    Run(0.25f);
    const float forward = value;
    Run(1.5f);  // 0.75 into the backward cycle: the mirror of 0.25
    // Both points are OutQuad(0.25) = 0.4375. Easing the way back afresh would give 1 - 0.9375 =
    // 0.0625.
    EXPECT_FLOAT_EQ(value, forward);
}

TEST_F(TweenTest, IncrementalContinuesFromTheLastEnd) {
    value = 1.f;
    // Each cycle adds end minus start, here 2: the cycles run 1 to 3, 3 to 5 and 5 to 7.
    FloatTo(3.f, 1.f, {.ease = Ease::Linear, .loops = 3, .loopKind = LoopKind::Incremental});
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 2.f);
    Run(1.f);
    EXPECT_FLOAT_EQ(value, 4.f);
    Run(1.f);
    EXPECT_FLOAT_EQ(value, 6.f);
    Run(1.f);
    // Time is 3.5 s, past the third cycle, so the value stops at 7 and the tween is gone.
    EXPECT_FLOAT_EQ(value, 7.f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, LongFrameSkipsWholeCycles) {
    FloatTo(1.f, 1.f, {.ease = Ease::Linear, .loops = -1, .loopKind = LoopKind::Incremental});
    // One update covers ten whole cycles and half of the next; all ten steps must be added.
    Run(10.5f);
    EXPECT_FLOAT_EQ(value, 10.5f);
}

TEST_F(TweenTest, ForeverNeverCompletes) {
    bool completed = false;
    const TweenId id = FloatTo(1.f, 0.1f, {.loops = -1, .onComplete = [&] { completed = true; }});
    // 10 s at 0.1 s a cycle, so about a hundred cycle ends pass without a completion.
    Run(1.f / 60.f, 600);
    EXPECT_TRUE(tweens.IsActive(id));
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, DeadTargetKillsQuietly) {
    bool targetAlive = true;
    bool completed = false;
    const TweenId id =
        FloatTo(1.f, 1.f, {.alive = [&] { return targetAlive; }, .onComplete = [&] { completed = true; }});
    Run(0.5f);
    // The write count shows that the alive check comes before the setter: a dead target isn't
    // written even once more.
    const int setsBefore = sets;
    targetAlive = false;
    Run(0.5f, 4);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tweens.IsActive(id));
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TargetGoneDuringItsDelayKillsQuietly) {
    bool targetAlive = true;
    bool completed = false;
    FloatTo(1.f, 0.1f,
            {.delay = 1.f, .alive = [&] { return targetAlive; }, .onComplete = [&] { completed = true; }});
    Run(0.5f);
    targetAlive = false;
    // Longer than the remaining delay and the duration together, so a tween still living would
    // have finished here.
    Run(2.f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(sets, 0);
}

TEST_F(TweenTest, ScaledTimeStopsAtTimeScaleZeroButUnscaledGoesOn) {
    float scaled = 0.f, unscaled = 0.f;
    tweens.To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f, {.ease = Ease::Linear});
    tweens.To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 1.f,
                     {.ease = Ease::Linear, .unscaled = true});
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    // Scaled time stands still while unscaled time gains 0.5 s, as in a paused game.
    for (int i = 0; i < 2; ++i) tweens.Update(0.f, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.75f);
    // Unscaled time is 1.25 s by now; the value stays at the end.
    EXPECT_EQ(unscaled, 1.f);
}

TEST_F(TweenTest, DelayDoesNotRunOutAtTimeScaleZero) {
    FloatTo(1.f, 1.f, {.delay = 0.5f});
    for (int i = 0; i < 10; ++i) tweens.Update(0.f, 0.25f);
    EXPECT_EQ(sets, 0);
}

TEST_F(TweenTest, KillIsQuietAndStaleIdsStayInactive) {
    bool completed = false;
    const TweenId id = FloatTo(1.f, 1.f, {.onComplete = [&] { completed = true; }});
    Run(0.5f);
    EXPECT_TRUE(tweens.Kill(id));
    // Killing twice is harmless, and the result tells whether a tween was stopped.
    EXPECT_FALSE(tweens.Kill(id));
    EXPECT_FALSE(tweens.IsActive(id));
    const float frozen = value;
    Run(1.f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(value, frozen);
    // The slot is reused, but the old id does not name the new tween.
    const TweenId next = FloatTo(1.f, 1.f);
    EXPECT_EQ(next.index, id.index);
    // An id pairs a slot with a generation. The changed generation keeps an old id from reaching
    // the slot's new tween.
    EXPECT_NE(next.generation, id.generation);
    EXPECT_FALSE(tweens.IsActive(id));
    EXPECT_FALSE(tweens.Kill(id));
    EXPECT_TRUE(tweens.IsActive(next));
    EXPECT_FALSE(tweens.IsActive(TweenId{}));
}

TEST_F(TweenTest, KillAllKillsOnlyThatTarget) {
    float a = 0.f, b = 0.f;
    const auto make = [&](float& v, std::uint64_t key) {
        // Capturing the reference parameter by reference binds to the caller's float, so the
        // lambdas stay valid after make returns.
        return tweens.To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 1.f, {.targetKey = key});
    };
    const TweenId a1 = make(a, 7), a2 = make(a, 7), b1 = make(b, 8), none = make(b, 0);
    EXPECT_EQ(tweens.KillAll(7), 2);
    EXPECT_FALSE(tweens.IsActive(a1));
    EXPECT_FALSE(tweens.IsActive(a2));
    EXPECT_TRUE(tweens.IsActive(b1));
    EXPECT_TRUE(tweens.IsActive(none));
    // Key 0 means no target. Treating it as a real key would kill all the tweens made without one.
    EXPECT_EQ(tweens.KillAll(0), 0);
    EXPECT_TRUE(tweens.IsActive(none));
    tweens.Clear();
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, OnCompleteMayChainAnotherTweenThatStartsNextUpdate) {
    float second = 0.f;
    FloatTo(1.f, 0.5f, {.onComplete = [&] {
                // Created while the manager is still inside Update, so its storage may change
                // under the running loop.
                tweens.To<float>([&] { return second; }, [&](float v) { second = v; }, 1.f, 0.5f,
                                 {.ease = Ease::Linear});
            }});
    Run(0.5f);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(second, 0.f);
    // The finished tween no longer counts; the one left is the chained tween, which got no time
    // from this update.
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    Run(0.25f);
    EXPECT_FLOAT_EQ(second, 0.5f);
}

TEST_F(TweenTest, SetterMayKillItsOwnTween) {
    // Declared first so that the setter can capture it. The setter runs in a later update, when id
    // is already assigned.
    TweenId id;
    bool completed = false;
    id = tweens.To<float>([&] { return value; },
                          [&](float v) {
                              value = v;
                              tweens.Kill(id);
                          },
                          1.f, 0.1f, {.onComplete = [&] { completed = true; }});
    // Passes the whole duration at once, so the killing setter call is also the one that would
    // lead to completion.
    Run(1.f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tweens.IsActive(id));
    Run(1.f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillOtherTweens) {
    float other = 0.f;
    const TweenId victim =
        tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f, {.targetKey = 3});
    FloatTo(1.f, 0.1f, {.onComplete = [&] { tweens.KillAll(3); }});
    Run(0.2f);
    EXPECT_FALSE(tweens.IsActive(victim));
    // Read after the update that killed the victim, since that same update may have moved it
    // first.
    const float frozen = other;
    Run(0.2f);
    EXPECT_EQ(other, frozen);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    value = 5.f;
    FloatTo(2.f, 1.f, {.relative = true});
    // The end given is 2, counted from the start of 5.
    Run(1.f);
    EXPECT_EQ(value, 7.f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstUpdate) {
    bool completed = false;
    FloatTo(3.f, 0.f, {.onComplete = [&] { completed = true; }});
    // A duration of 0 goes straight to the end, with no division of time by duration.
    Run(1.f / 60.f);
    EXPECT_EQ(value, 3.f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, EmptySetterMakesNoTween) {
    const TweenId id = tweens.To<float>([] { return 0.f; }, {}, 1.f, 1.f);
    EXPECT_FALSE(tweens.IsActive(id));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, VectorColourAndRotationTweens) {
    glm::vec2 v2(0.f);
    glm::vec3 v3(1.f, 2.f, 3.f);
    glm::vec4 colour(1.f, 0.f, 0.f, 1.f);
    glm::quat rotation(1.f, 0.f, 0.f, 0.f);
    const glm::quat target = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
    const TweenOptions linear{.ease = Ease::Linear};
    tweens.To<glm::vec2>([&] { return v2; }, [&](const glm::vec2& v) { v2 = v; }, glm::vec2(2.f, 4.f), 1.f,
                         linear);
    tweens.To<glm::vec3>([&] { return v3; }, [&](const glm::vec3& v) { v3 = v; }, glm::vec3(3.f), 1.f,
                         linear);
    tweens.To<glm::vec4>([&] { return colour; }, [&](const glm::vec4& v) { colour = v; },
                         glm::vec4(0.f, 0.f, 1.f, 0.f), 1.f, linear);
    tweens.To<glm::quat>([&] { return rotation; }, [&](const glm::quat& q) { rotation = q; }, target, 1.f,
                         linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(v2.x, 1.f);
    EXPECT_FLOAT_EQ(v2.y, 2.f);
    EXPECT_FLOAT_EQ(v3.x, 2.f);
    EXPECT_FLOAT_EQ(v3.z, 3.f);
    EXPECT_FLOAT_EQ(colour.r, 0.5f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    // Half of the 90° turn.
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45.f, 1e-3f);
    Run(0.5f);
    EXPECT_EQ(v2, glm::vec2(2.f, 4.f));
    EXPECT_EQ(v3, glm::vec3(3.f));
    EXPECT_EQ(colour, glm::vec4(0.f, 0.f, 1.f, 0.f));
    EXPECT_EQ(rotation, target);
}

TEST_F(TweenTest, IncrementalRotationKeepsTurning) {
    glm::quat rotation(1.f, 0.f, 0.f, 0.f);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 0.f, 1.f));
    tweens.To<glm::quat>([&] { return rotation; }, [&](const glm::quat& q) { rotation = q; }, quarter, 1.f,
                         {.ease = Ease::Linear, .loops = -1, .loopKind = LoopKind::Incremental});
    // Each cycle turns a further 90° from where the last one ended: 2.5 * 90 = 225. The turned x
    // axis is compared, which avoids the sign ambiguity of quaternions.
    Run(2.5f);  // 225° about z
    const glm::vec3 x = rotation * glm::vec3(1.f, 0.f, 0.f);
    EXPECT_NEAR(x.x, std::cos(glm::radians(225.f)), 1e-4f);
    EXPECT_NEAR(x.y, std::sin(glm::radians(225.f)), 1e-4f);
}

TEST_F(TweenTest, FinishedTweensAreRecycled) {
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 20; ++i) FloatTo(1.f, 0.1f);
        Run(0.2f);
        Run(0.2f);
    }
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    // 1000 tweens are made, 20 at a time. Two batches' worth of slots is allowed, so reuse may lag
    // a round but the pool can't grow with the total.
    EXPECT_LE(tweens.PoolSize(), 40u);
}

TEST_F(TweenTest, NestedUpdateDoesNothing) {
    float other = 0.f;
    tweens.To<float>([&] { return other; },
                     [&](float v) {
                         other = v;
                         // If this call ran, it would push the tween to its end and enter the
                         // setter again.
                         tweens.Update(10.f, 10.f);
                     },
                     1.f, 1.f, {.ease = Ease::Linear});
    Run(0.25f);
    EXPECT_FLOAT_EQ(other, 0.25f);
}

}  // namespace
