/*
 * Runs tweens inside a real World, stepped in fixed frames of 1/60 s, and compares transforms and
 * bound values with numbers worked out by hand. The tween functions take only a GameObject; they
 * find the TweenSystem that the fixture added to the World, so creating a tween without one is an
 * error. Besides end values, the tests cover when a tween must stop early: its object or an
 * ancestor is destroyed, it is killed, or its own alive check says no. Later tests cover time
 * scale, the ScalePulse component, rotation modes and loop kinds.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/World.h"
#include "platform/tween/ScalePulse.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "tests/support/ExpectAssert.h"
#include "tests/support/TempDir.h"

using namespace dn;

namespace {

class TweenSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        world = std::make_unique<World>(WorldOptions{dir.string(), dir.string(), 1, false});
        world->AddSystem(&tweens);
        pen = world->CreateObject("Pen");
    }
    void TearDown() override { world.reset(); }
    // Time passes only here, so a tween of 0.5 s takes 30 frames and its state between calls is
    // repeatable.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world->Frame(1.f / 60.f);
    }
    // With linear easing the progress equals the elapsed share of the duration, so values in
    // mid-flight can be predicted: half the time means half the way.
    static TweenOptions Linear() {
        TweenOptions o;
        o.ease = Ease::Linear;
        return o;
    }

    dn::test::TempDir folder_{"dn_tweensys"};
    const std::filesystem::path dir{folder_.path()};
    TweenSystem tweens;  // declared before the world, so it outlives it
    std::unique_ptr<World> world;
    GameObject* pen = nullptr;
};

TEST_F(TweenSystemTest, TransformTweensEndOnTheirEnds) {
    GameObject* parent = world->CreateObject("Holder");
    parent->transform().SetPosition(glm::vec3(100.f, 0.f, 0.f));
    GameObject* child = world->CreateObject("Child", parent);
    const glm::quat turned = glm::quat(glm::radians(glm::vec3(0.f, 90.f, 0.f)));
    int completed = 0;
    TweenOptions counting;
    // Each tween below gets these options, and all the callbacks raise the same counter through
    // the reference, so six tweens should bring it to 6.
    counting.onComplete = [&] { ++completed; };

    EXPECT_TRUE(tweens.manager().IsActive(MoveTo(*pen, glm::vec3(1.f, -20.f, 3.f), 0.5f, counting)));
    LocalMoveTo(*child, glm::vec3(0.f, 2.f, 0.f), 0.5f, counting);
    ScaleTo(*parent, glm::vec3(2.f), 0.25f, counting);
    RotateTo(*world->CreateObject("Turner"), glm::vec3(0.f, 90.f, 0.f), 0.5f, counting);
    GameObject* jumper = world->CreateObject("Jumper");
    JumpTo(*jumper, glm::vec3(4.f, 0.f, 0.f), 2.f, 2, 0.5f, counting);
    GameObject* punched = world->CreateObject("Punched");
    PunchScale(*punched, glm::vec3(0.3f), 0.5f, 10, 1.f, counting);
    // The longest tweens last 0.5 s, or 30 frames; the extra frame keeps rounding in the summed
    // frame times from leaving one just short of its end.
    Run(31);

    EXPECT_EQ(completed, 6);
    // Compared exactly: the last write has to be the target itself, not a value interpolated close
    // to it. The jump, the punch and the rotation below are given a tolerance.
    EXPECT_EQ(pen->transform().position(), glm::vec3(1.f, -20.f, 3.f));
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(0.f, 2.f, 0.f));
    EXPECT_EQ(parent->transform().localScale(), glm::vec3(2.f));
    // A quaternion and its negative describe the same rotation, so the absolute dot product is 1
    // for a match with either sign.
    EXPECT_NEAR(glm::abs(glm::dot(world->FindObjectByName("Turner")->transform().rotation(), turned)), 1.f,
                1e-5f);
    EXPECT_NEAR(glm::length(jumper->transform().position() - glm::vec3(4.f, 0.f, 0.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(punched->transform().localScale() - glm::vec3(1.f)), 0.f, 1e-5f);
    EXPECT_EQ(tweens.manager().ActiveCount(), 0u);
}

TEST_F(TweenSystemTest, ValueTweensBoundToTheirOwner) {
    float fill = 0.f;
    glm::vec4 colour(1.f);
    FloatTo(
        *pen, [&] { return fill; }, [&](const float& v) { fill = v; }, 0.75f, 0.2f);
    ColorTo(
        *pen, [&] { return colour; }, [&](const glm::vec4& v) { colour = v; }, glm::vec4(0.f, 0.f, 0.f, 1.f),
        0.2f);
    // 13 frames are about 0.217 s, just past the 0.2 s both tweens last.
    Run(13);
    EXPECT_FLOAT_EQ(fill, 0.75f);
    EXPECT_EQ(colour, glm::vec4(0.f, 0.f, 0.f, 1.f));

    FloatTo(
        *pen, [&] { return fill; }, [&](const float& v) { fill = v; }, 0.f, 1.f, Linear());
    // 6 of 60 frames, so fill has gone a tenth of the way from 0.75 to 0, to about 0.675, and a
    // tween that kept running would visibly change it.
    Run(6);
    world->Destroy(pen);
    // The value is sampled after one more frame, so the test does not depend on whether the
    // destruction takes effect at once or during that frame.
    Run(1);
    const float frozen = fill;
    Run(60);
    EXPECT_EQ(fill, frozen) << "the owner is gone, so the value is left alone";
}

TEST_F(TweenSystemTest, ADestroyedTargetsCompletionNeverRuns) {
    struct Case {
        const char* name;
        int framesBeforeDestroy;  // the tween lasts 30 frames
        float destroyDelay;
    };
    // Frame 30 is the one that completes the tween. With 29 frames run, the destruction competes
    // with the completion in the very next frame and must win. In the delayed case 0.2 s is 12
    // frames, so the target goes around frame 17, well before the end.
    for (Case c :
         {Case{"destroyed while running", 10, 0.f}, Case{"destroyed in the frame it would end", 29, 0.f},
          Case{"destroyed before it started", 0, 0.f}, Case{"destroyed later by a delay", 5, 0.2f}}) {
        SCOPED_TRACE(c.name);
        GameObject* target = world->CreateObject("Label");
        GameObject* child = world->CreateObject("Text", target);
        bool completed = false;
        TweenOptions options = Linear();
        options.onComplete = [&] { completed = true; };
        MoveTo(*target, glm::vec3(0.f, 5.f, 0.f), 0.5f, options);
        // The child shares the completion flag, so the test also fails if destroying the parent
        // lets a tween on its child complete.
        ScaleTo(*child, glm::vec3(3.f), 0.5f, options);
        Run(c.framesBeforeDestroy);
        world->Destroy(target, c.destroyDelay);
        Run(60);
        EXPECT_FALSE(completed);
        EXPECT_EQ(tweens.manager().ActiveCount(), 0u);
    }
}

// The liveness check remembers a target it found alive until the World's tree changes; a change anywhere
// makes it look again, and only the target's own line decides.
TEST_F(TweenSystemTest, AnotherObjectsEndLeavesATweenAndItsNewParentsEndTakesIt) {
    GameObject* coin = world->CreateObject("Coin");
    bool completed = false;
    TweenOptions options = Linear();
    options.onComplete = [&] { completed = true; };
    MoveTo(*coin, glm::vec3(0.f, 5.f, 0.f), 0.5f, options);
    Run(5);
    world->Destroy(world->CreateObject("Elsewhere"));
    Run(1);
    EXPECT_EQ(tweens.manager().ActiveCount(), 1u) << "another object's end is not the coin's";
    GameObject* holder = world->CreateObject("Holder");
    coin->SetParent(holder);
    // This frame lets the liveness check pass under the new parent, so a result remembered here
    // must be dropped again when the holder goes.
    Run(1);
    world->Destroy(holder);
    Run(1);
    // Only 8 of the tween's 30 frames have run, so the count cannot have reached 0 by the tween
    // finishing normally.
    EXPECT_EQ(tweens.manager().ActiveCount(), 0u) << "its new parent's end is";
    EXPECT_FALSE(completed);
}

TEST_F(TweenSystemTest, ScaledTweensStandStillAtTimeScaleZeroAndUnscaledOnesRun) {
    GameObject* popup = world->CreateObject("Popup");
    MoveTo(*pen, glm::vec3(10.f, 0.f, 0.f), 1.f, Linear());
    TweenOptions unscaled = Linear();
    unscaled.unscaled = true;
    MoveTo(*popup, glm::vec3(10.f, 0.f, 0.f), 1.f, unscaled);
    // Both tweens cover 10 units in 1 s, so each stands at x = 5 after these 30 frames. At time
    // scale 0 the next 30 take only the unscaled one on to 10.
    Run(30);
    world->SetTimeScale(0.f);
    Run(30);
    EXPECT_NEAR(pen->transform().position().x, 5.f, 1e-3f);
    EXPECT_NEAR(popup->transform().position().x, 10.f, 1e-3f);
    world->SetTimeScale(0.5f);
    // 60 frames at half speed are 0.5 s of scaled time, exactly what the paused tween still needs
    // to go from 5 to 10.
    Run(60);
    EXPECT_NEAR(pen->transform().position().x, 10.f, 1e-3f);
}

TEST_F(TweenSystemTest, KillTweensStopsTheObjectsTweensOnly) {
    GameObject* other = world->CreateObject("Other");
    bool completed = false;
    TweenOptions options;
    options.onComplete = [&] { completed = true; };
    MoveTo(*pen, glm::vec3(1.f), 0.5f, options);
    ScaleTo(*pen, glm::vec3(2.f), 0.5f, options);
    const TweenId kept = MoveTo(*other, glm::vec3(1.f), 0.5f);
    // The count covers the move and the scale on pen. No frame has run yet, so pen must still be
    // at the origin afterwards.
    EXPECT_EQ(KillTweens(*pen), 2);
    Run(40);
    EXPECT_FALSE(completed);
    EXPECT_EQ(pen->transform().position(), glm::vec3(0.f));
    EXPECT_EQ(other->transform().position(), glm::vec3(1.f));
    // The surviving tween has finished by now, and its id must no longer count as active.
    EXPECT_FALSE(tweens.manager().IsActive(kept));
}

TEST_F(TweenSystemTest, AUserAliveCheckStillApplies) {
    bool wanted = true;
    TweenOptions options = Linear();
    options.alive = [&] { return wanted; };
    MoveTo(*pen, glm::vec3(10.f, 0.f, 0.f), 1.f, options);
    // Half of the 1 s tween, so x is 5; once the check turns false the value stays there rather
    // than jumping to 10.
    Run(30);
    wanted = false;
    Run(30);
    EXPECT_NEAR(pen->transform().position().x, 5.f, 1e-3f);
}

TEST_F(TweenSystemTest, ATweenWithoutATweenSystemIsAProgrammerErrorThatNamesTheFix) {
    world->RemoveSystem(&tweens);
    // A debug build runs the statement in a child process that dies, while a release build runs it
    // here and gets an id with generation 0, which stands for no tween. Either way pen must not
    // move in the frames that follow.
    DN_EXPECT_ASSERT(EXPECT_EQ(MoveTo(*pen, glm::vec3(1.f), 0.5f).generation, 0u),
                     "add one with World::AddSystem");
    Run(30);
    EXPECT_EQ(pen->transform().position(), glm::vec3(0.f)) << "a release build makes no tween";
    world->AddSystem(&tweens);
    EXPECT_EQ(world->GetSystem<TweenSystem>(), &tweens);
}

TEST_F(TweenSystemTest, ScalePulseBreathesFromItsRestScaleWhileEnabledAndPutsItBack) {
    pen->transform().SetLocalScale(glm::vec3(0.65f));
    auto* pulse = pen->AddComponent<ScalePulse>();
    pulse->SetEnabled(false);
    pulse->peak = 1.2f;
    pulse->period = 0.5f;
    Run(30);
    EXPECT_EQ(pen->transform().localScale(), glm::vec3(0.65f)) << "still until switched on";

    pulse->SetEnabled(true);
    // Both start outside the range the scale can reach, so the first frame replaces them.
    float low = 10.f, high = 0.f;
    // 120 frames are 2 s, several times the pulse's period of 0.5, so both extremes are met: 0.65
    // at rest and 0.65 * 1.2 = 0.78 at the peak.
    for (int i = 0; i < 120; ++i) {
        Run(1);
        low = std::min(low, pen->transform().localScale().x);
        high = std::max(high, pen->transform().localScale().x);
    }
    EXPECT_NEAR(high, 0.65f * 1.2f, 0.01f);
    EXPECT_NEAR(low, 0.65f, 0.01f);

    pulse->SetEnabled(false);
    // No frame runs between switching off and this check, so SetEnabled(false) itself has to
    // restore the scale.
    EXPECT_EQ(pen->transform().localScale(), glm::vec3(0.65f));
    Run(30);
    EXPECT_EQ(pen->transform().localScale(), glm::vec3(0.65f)) << "its tween ended with it";
}

}  // namespace

namespace {

// Zero faces +z and 90 faces +x. A half turn may come out near 180 or near -180 through rounding,
// so callers compare its absolute value.
float Yaw(const GameObject& o) {
    // Heading of the object's forward axis in the xz plane, degrees in (-180, 180].
    const glm::vec3 f = o.transform().rotation() * glm::vec3(0.f, 0.f, 1.f);
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

TEST_F(TweenSystemTest, RotateModesTurnTheShortWayTheFullAngleOrByAnAddedTurn) {
    TweenOptions forever = Linear();
    forever.loops = -1;
    GameObject* fast = world->CreateObject("Fast");
    GameObject* full = world->CreateObject("Full");
    // The trailing underscore keeps this local from hiding the fixture's world, which the next
    // line still uses.
    GameObject* world_ = world->CreateObject("WorldAdd");
    GameObject* local = world->CreateObject("LocalAdd");
    local->transform().SetLocalEulerAngles({0.f, 0.f, 90.f});  // its own y axis lies along world -x
    LocalRotate(*fast, {0.f, 270.f, 0.f}, 1.f, RotateMode::Fast, Linear());
    LocalRotate(*full, {0.f, 270.f, 0.f}, 1.f, RotateMode::FastBeyond360, Linear());
    LocalRotate(*world_, {0.f, 360.f, 0.f}, 1.f, RotateMode::WorldAxisAdd, forever);
    LocalRotate(*local, {0.f, 90.f, 0.f}, 1.f, RotateMode::LocalAxisAdd, Linear());
    Run(30);  // half way
    EXPECT_NEAR(Yaw(*fast), -45.f, 0.5f) << "270° the short way is 90° the other way";
    EXPECT_NEAR(Yaw(*full), 135.f, 0.5f) << "half of the full 270°";
    EXPECT_NEAR(std::abs(Yaw(*world_)), 180.f, 0.5f);
    // Frame 61 is past the 1 s duration, so the tweens that do not loop now hold their ends. Fast
    // and full arrive at the same heading, as 270° reads as -90° here; only the halfway values
    // tell them apart.
    Run(31);
    EXPECT_NEAR(Yaw(*fast), -90.f, 0.5f);
    EXPECT_NEAR(Yaw(*full), -90.f, 0.5f);
    // A quarter turn about its own (tipped) y axis brings its forward axis onto world +y; about the world's
    // y axis it would have gone to +x.
    const glm::vec3 forward = local->transform().rotation() * glm::vec3(0.f, 0.f, 1.f);
    EXPECT_NEAR(glm::dot(forward, glm::vec3(0.f, 1.f, 0.f)), 1.f, 1e-3f)
        << forward.x << ", " << forward.y << ", " << forward.z;
}

TEST_F(TweenSystemTest, AWholeTurnThatRestartsHasNoJumpAtTheSeam) {
    for (const RotateMode mode :
         {RotateMode::FastBeyond360, RotateMode::WorldAxisAdd, RotateMode::LocalAxisAdd}) {
        GameObject* spinner = world->CreateObject("Spinner");
        TweenOptions forever = Linear();
        forever.loops = -1;
        LocalRotate(*spinner, {0.f, 360.f, 0.f}, 1.f, mode, forever);
        float last = Yaw(*spinner);
        float largestStep = 0.f;
        // At one turn per second, 150 frames make 2.5 turns, so the restart is crossed twice,
        // around frames 60 and 120.
        for (int frame = 0; frame < 150; ++frame) {
            Run(1);
            float step = Yaw(*spinner) - last;
            // Undoes the wrap in Yaw's range: going from 177° to -177° gives -354, which becomes
            // the true step of 6. A stall or a skip at the restart would still show up as a step
            // of the wrong size, and a skip would raise the largest one.
            if (step < -180.f) step += 360.f;
            largestStep = std::max(largestStep, std::abs(step));
            last = Yaw(*spinner);
        }
        EXPECT_NEAR(largestStep, 6.f, 0.1f)
            << "a sixtieth of a turn every frame, seam included; mode " << int(mode);
        EXPECT_NEAR(std::abs(last), 180.f, 0.5f) << "2.5 turns";
    }
}

TEST_F(TweenSystemTest, TheDefaultLoopKindAppliesToTweensThatNameNone) {
    TweenOptions forever = Linear();
    forever.loops = -1;
    GameObject* before = world->CreateObject("Before");
    LocalMoveAxisTo(*before, 1, 1.f, 1.f, forever);
    // Changed between the two tweens on purpose: the kind is settled when a tween is made, so the
    // one on "Before" has to keep restarting.
    tweens.manager().SetDefaultLoopKind(LoopKind::Yoyo);
    GameObject* after = world->CreateObject("After");
    LocalMoveAxisTo(*after, 1, 1.f, 1.f, forever);
    GameObject* named = world->CreateObject("Named");
    TweenOptions restart = forever;
    restart.loopKind = LoopKind::Restart;
    LocalMoveAxisTo(*named, 1, 1.f, 1.f, restart);
    // 75 frames are 1.25 passes. A restarting tween stands at 0.25 of its way again, while a yoyo
    // one has come back from 1 to 1 - 0.25 = 0.75.
    Run(75);  // a quarter into the second pass
    EXPECT_NEAR(before->transform().localPosition().y, 0.25f, 1e-3f) << "made under Restart";
    EXPECT_NEAR(after->transform().localPosition().y, 0.75f, 1e-3f) << "on its way back";
    EXPECT_NEAR(named->transform().localPosition().y, 0.25f, 1e-3f);
    EXPECT_EQ(after->transform().localPosition().x, 0.f) << "one axis only";
}
