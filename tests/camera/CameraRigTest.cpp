/*
 * Checks the camera rig by stepping a World with fixed frame times and comparing the main camera's
 * pose with values worked out by hand. The fixture adds the rig as a system and makes one tagged
 * main camera. A rig test then creates virtual cameras, changes them or their target, and calls
 * Run; the main camera shows the change only after that. The tests from PerlinNoise on need no
 * virtual camera: they cover the noise curve, the projection between world and screen, and the
 * lookup of the main camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "platform/World.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TempDir.h"

using namespace dn;

namespace {

constexpr float kFrame = 1.f / 60.f;

class CameraRigTest : public ::testing::Test {
  protected:
    // The folders stay empty, since the tests build their objects in code. They are made before
    // the World is given their parent folder.
    void SetUp() override {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        world = std::make_unique<World>(WorldOptions{dir.string(), dir.string(), 1, false});
        world->AddSystem(&rig);
        GameObject* cam = world->CreateObject("Main Camera");
        // Camera::Main finds a camera by this tag.
        cam->SetTag("MainCamera");
        main = cam->AddComponent<Camera>();
    }
    // The world goes first, while the rig and the temporary folder it was given still exist.
    void TearDown() override { world.reset(); }

    // Cameras made without a priority tie at 10, so the one made last becomes live. A test that
    // wants another order passes a priority or changes it afterwards.
    VirtualCamera* MakeVirtual(const char* name, glm::vec3 position, int priority = 10) {
        GameObject* o = world->CreateObject(name);
        o->transform().SetPosition(position);
        auto* vc = o->AddComponent<VirtualCamera>();
        vc->priority = priority;
        return vc;
    }
    // Steps a fixed time instead of reading a clock, so results repeat exactly: 60 frames at the
    // default step are one second.
    void Run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) world->Frame(dt);
    }
    glm::vec3 MainPosition() const { return main->transform().position(); }

    dn::test::TempDir folder_{"dn_camera"};
    // Initialised from folder_, which therefore has to be declared above it.
    const std::filesystem::path dir{folder_.path()};
    CameraRig rig;  // declared before the world, so it outlives it
    std::unique_ptr<World> world;
    Camera* main = nullptr;
};

TEST_F(CameraRigTest, DampingCoversNinetyNinePercentOfTheGapInTheDampingTime) {
    GameObject* target = world->CreateObject("Pen");
    // Starts far from the target, so a rig that eased in instead of snapping would fail the first
    // check by a wide margin.
    VirtualCamera* vc = MakeVirtual("Mine", glm::vec3(50.f));
    vc->follow = target;
    vc->followOffset = glm::vec3(0.f, 2.f, -10.f);
    vc->damping = glm::vec3(1.f, 0.5f, 2.f);
    Run(1);
    // Becoming live snaps onto the target, so the damping starts from a settled shot.
    EXPECT_NEAR(glm::length(MainPosition() - glm::vec3(0.f, 2.f, -10.f)), 0.f, 1e-5f);

    const glm::vec3 start = MainPosition();
    target->transform().SetPosition(glm::vec3(-20.f, -100.f, 40.f));
    // The target's new position plus the follow offset: -100 + 2 = -98 on y and 40 - 10 = 30 on z.
    const glm::vec3 goal = glm::vec3(-20.f, -98.f, 30.f);
    struct Check {
        int frames;  // since the target moved
        int axis;
    };
    int done = 0;
    // Each axis is checked when its own damping time is up: y after 0.5 s (30 frames), x after 1 s
    // (60), z after 2 s (120). On x the gap is -20, so the camera should be at about -19.8. The
    // checks are sorted by time because the frames add up over the loop.
    for (Check c : {Check{30, 1}, Check{60, 0}, Check{120, 2}}) {
        Run(c.frames - done);
        done = c.frames;
        const float gap = goal[c.axis] - start[c.axis];
        const float covered = (MainPosition()[c.axis] - start[c.axis]) / gap;
        EXPECT_NEAR(covered, 0.99f, 1e-3f) << "axis " << c.axis << " after " << c.frames << " frames";
    }
    EXPECT_EQ(vc->transform().position(), MainPosition());  // the rig moves the virtual camera's own object
}

// Covers the same half second in 15 coarse steps and then in 60 fine ones. Both must arrive at -9:
// with a damping time of 1 s, half a second leaves 0.01^0.5 = 0.1 of the 10 units.
TEST_F(CameraRigTest, DampingDoesNotDependOnTheFrameRate) {
    GameObject* target = world->CreateObject("Pen");
    VirtualCamera* vc = MakeVirtual("Mine", glm::vec3(0.f));
    vc->follow = target;
    vc->followOffset = glm::vec3(0.f);
    Run(1);
    target->transform().SetPosition(glm::vec3(0.f, -10.f, 0.f));
    Run(15, 1.f / 30.f);  // half a second
    const float coarse = MainPosition().y;
    target->transform().SetPosition(glm::vec3(0.f));
    // Over three seconds, enough for the camera to settle back at 0, so the second move starts
    // from the same place as the first.
    Run(200);
    target->transform().SetPosition(glm::vec3(0.f, -10.f, 0.f));
    Run(60, 1.f / 120.f);
    EXPECT_NEAR(MainPosition().y, coarse, 1e-3f);
    EXPECT_NEAR(coarse, -10.f * 0.9f, 1e-3f);  // 1 - 0.01^0.5
}

TEST_F(CameraRigTest, ZeroDampingAndPausedTime) {
    GameObject* target = world->CreateObject("Pen");
    VirtualCamera* vc = MakeVirtual("Mine", glm::vec3(0.f));
    vc->follow = target;
    vc->followOffset = glm::vec3(0.f, 0.f, -5.f);
    // Only x is undamped. A damped axis moves by a share that depends on the frame time, so with
    // no time passing it must stay put, while x needs no time at all.
    vc->damping = glm::vec3(0.f, 1.f, 1.f);
    Run(1);
    target->transform().SetPosition(glm::vec3(3.f, 3.f, 0.f));
    world->SetTimeScale(0.f);
    Run(10);
    EXPECT_EQ(MainPosition(), glm::vec3(3.f, 0.f, -5.f))
        << "while the game is paused only the undamped axis follows, rigidly";
    world->SetTimeScale(1.f);
    // One frame covers about 7% of the 3 units on y, so the camera has left 0 without arriving.
    Run(1);
    EXPECT_GT(MainPosition().y, 0.f);
    EXPECT_LT(MainPosition().y, 3.f);
}

TEST_F(CameraRigTest, BlendFollowsTheSmoothStepOverTwoSeconds) {
    VirtualCamera* a = MakeVirtual("A", glm::vec3(0.f));
    a->fieldOfView = 40.f;
    Run(1);
    ASSERT_EQ(rig.LiveCamera(), a);
    EXPECT_FALSE(rig.IsBlending()) << "the first live camera is cut to";
    EXPECT_FLOAT_EQ(main->fieldOfView, 40.f);

    // Has the same priority as A but is activated later, so the next frame starts a blend to it.
    VirtualCamera* b = MakeVirtual("B", glm::vec3(10.f, 0.f, 0.f));
    b->fieldOfView = 80.f;
    b->transform().SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));
    struct Sample {
        int frames;  // since the switch
        float weight;
        bool blending;
    };
    int done = 0;
    // The weights are 3t^2 - 2t^3 over a blend of 2 s. After 30 frames t = 0.25, giving 0.1875 -
    // 0.03125 = 0.15625, so x is 1.5625, the field of view 46.25 and the angle about 14 degrees.
    // At 120 frames t is 1 and the blend must have ended.
    for (Sample s : {Sample{30, 0.15625f, true}, Sample{60, 0.5f, true}, Sample{90, 0.84375f, true},
                     Sample{120, 1.f, false}}) {
        Run(s.frames - done);
        done = s.frames;
        SCOPED_TRACE(s.frames);
        EXPECT_EQ(rig.LiveCamera(), b);
        EXPECT_EQ(rig.IsBlending(), s.blending);
        EXPECT_NEAR(MainPosition().x, 10.f * s.weight, 1e-3f);
        EXPECT_NEAR(main->fieldOfView, 40.f + 40.f * s.weight, 1e-3f);
        const float angle = glm::degrees(glm::angle(main->transform().rotation()));
        EXPECT_NEAR(angle, 90.f * s.weight, 0.05f);
    }
}

TEST_F(CameraRigTest, SwitchingMidBlendStartsFromWhereTheViewIs) {
    VirtualCamera* a = MakeVirtual("A", glm::vec3(0.f));
    Run(1);
    VirtualCamera* b = MakeVirtual("B", glm::vec3(10.f, 0.f, 0.f));
    Run(60);
    ASSERT_NEAR(MainPosition().x, 5.f, 1e-3f);
    b->gameObject().SetActive(false);  // back to A, from halfway
    // Halfway through a blend from 5 back to 0 gives 2.5. A blend that started from B's own
    // position would be at 5 here.
    Run(60);
    EXPECT_EQ(rig.LiveCamera(), a);
    EXPECT_NEAR(MainPosition().x, 2.5f, 1e-3f);
}

TEST_F(CameraRigTest, LiveCameraIsTheHighestPriorityThenTheMostRecentlyActivated) {
    VirtualCamera* mine = MakeVirtual("Mine", glm::vec3(0.f));
    VirtualCamera* city = MakeVirtual("City", glm::vec3(1.f));
    Run(1);
    EXPECT_EQ(rig.LiveCamera(), city) << "equal priorities: the later activation wins";

    mine->gameObject().SetActive(false);
    // Switching off and on between two frames has to count as a new activation, even though no
    // frame saw the camera inactive.
    mine->gameObject().SetActive(true);
    Run(1);
    EXPECT_EQ(rig.LiveCamera(), mine) << "activating again makes it the most recent";

    mine->SetEnabled(false);
    Run(1);
    EXPECT_EQ(rig.LiveCamera(), city);

    // The newest camera, but priority is compared before recency, and 1 is below the city camera's
    // 10.
    VirtualCamera* low = MakeVirtual("Low", glm::vec3(2.f), 1);
    Run(1);
    EXPECT_EQ(rig.LiveCamera(), city) << "a later but lower-priority camera does not take over";
    // Changes the priority of a camera that is already live: the rig has to notice without any new
    // activation.
    city->priority = 0;
    Run(1);
    EXPECT_EQ(rig.LiveCamera(), low);

    world->Destroy(&low->gameObject());
    world->Destroy(&city->gameObject());
    // The remaining camera is still disabled, so no candidate is left.
    Run(1);
    EXPECT_EQ(rig.LiveCamera(), nullptr);
    EXPECT_FALSE(rig.IsBlending());
}

TEST_F(CameraRigTest, CamerasEnabledBeforeTheRigWasAddedAreFound) {
    // With no rig in the World, the new camera's activation goes unseen, and the late rig has to
    // find it when it is added.
    world->RemoveSystem(&rig);
    VirtualCamera* vc = MakeVirtual("Early", glm::vec3(4.f, 5.f, 6.f));
    CameraRig late;
    world->AddSystem(&late);
    Run(1);
    EXPECT_EQ(late.LiveCamera(), vc);
    EXPECT_EQ(MainPosition(), glm::vec3(4.f, 5.f, 6.f));
    // The late rig is a local that dies before TearDown resets the world, so the world has to let
    // go of it here.
    world->RemoveSystem(&late);
}

TEST_F(CameraRigTest, NoiseGainZeroGivesNoOffset) {
    VirtualCamera* vc = MakeVirtual("Shaky", glm::vec3(1.f, 2.f, 3.f));
    auto* noise = vc->gameObject().AddComponent<CameraNoise>();
    noise->amplitudeGain = 0.f;
    for (int i = 0; i < 120; ++i) {
        Run(1);
        ASSERT_EQ(MainPosition(), glm::vec3(1.f, 2.f, 3.f)) << "frame " << i;
        // The quaternion is given w first, so this is the identity. Both comparisons are exact,
        // because zero gain must add nothing, not merely something small.
        ASSERT_EQ(main->transform().rotation(), glm::quat(1.f, 0.f, 0.f, 0.f)) << "frame " << i;
    }

    noise->amplitudeGain = 0.4f;
    float largest = 0.f;
    // The largest offset over two seconds is kept, because the noise passes through zero and a
    // single frame could show none.
    for (int i = 0; i < 120; ++i) {
        Run(1);
        largest = std::max(largest, glm::length(MainPosition() - glm::vec3(1.f, 2.f, 3.f)));
    }
    EXPECT_GT(largest, 0.f);
    // At most the sum of the layers' amplitudes (1 + 1/2 + 1/4 of the first) on each shaken axis.
    EXPECT_LT(largest, 0.4f * glm::length(noise->positionAmplitude) * 1.75f);
    EXPECT_EQ(vc->transform().position(), glm::vec3(1.f, 2.f, 3.f)) << "noise never drifts the body";
}

// Samples the curve at whole numbers, where it must be exactly 0, and at five points between each
// pair. The range includes negative input, where rounding towards zero instead of down would pick
// the wrong cell.
TEST(PerlinNoise, ZeroAtLatticePointsAndBounded) {
    for (int seed = 0; seed < 4; ++seed) {
        float largest = 0.f;
        for (int i = -200; i <= 200; ++i) {
            EXPECT_EQ(PerlinNoise1D(i, seed), 0.f);
            for (float f : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
                const float v = PerlinNoise1D(i + f, seed);
                EXPECT_LE(std::abs(v), 1.f);
                largest = std::max(largest, std::abs(v));
            }
        }
        // Guards against a curve that meets the other checks by being flat or nearly so.
        EXPECT_GT(largest, 0.3f) << "seed " << seed;
    }
    EXPECT_NE(PerlinNoise1D(0.5, 0), PerlinNoise1D(0.5, 1)) << "seeds give different curves";
}

TEST_F(CameraRigTest, ProjectionAgreesWithItselfAndTheScreenLayout) {
    main->transform().SetPosition(glm::vec3(1.f, 2.f, 3.f));
    const glm::vec3 ahead = main->WorldToScreenPoint(glm::vec3(1.f, 2.f, 13.f));
    // A point straight ahead lands in the middle of the 1080 x 1920 reference screen, and z is its
    // distance in front of the camera: 13 - 3 = 10.
    EXPECT_NEAR(ahead.x, 540.f, 1e-3f);
    EXPECT_NEAR(ahead.y, 960.f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.f, 1e-4f);
    const glm::vec3 rightUp = main->WorldToScreenPoint(glm::vec3(2.f, 3.f, 13.f));
    EXPECT_GT(rightUp.x, 540.f) << "+x shows to the right";
    EXPECT_LT(rightUp.y, 960.f) << "+y shows higher up, which is a smaller y from the top";
    EXPECT_LT(main->WorldToScreenPoint(glm::vec3(1.f, 2.f, -5.f)).z, 0.f) << "behind the camera";

    // Turned on all three axes, so that a swapped axis or sign, which a straight view could hide,
    // shows in the round trip.
    main->transform().SetRotation(glm::quat(glm::radians(glm::vec3(20.f, -35.f, 5.f))));
    // The z of each point is the depth at which it is placed in the world. The points are two
    // opposite corners and one inside, at different depths.
    for (glm::vec3 screen :
         {glm::vec3(0.f, 0.f, 4.f), glm::vec3(1080.f, 1920.f, 30.f), glm::vec3(200.f, 1500.f, 7.f)}) {
        const glm::vec3 world = main->ScreenToWorldPoint(screen);
        const glm::vec3 back = main->WorldToScreenPoint(world);
        EXPECT_NEAR(glm::length(back - screen), 0.f, 2e-2f);
        const CameraRay ray = main->ScreenPointToRay(glm::vec2(screen));
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        const glm::vec3 toPoint = glm::normalize(world - ray.origin);
        EXPECT_NEAR(glm::dot(toPoint, ray.direction), 1.f, 1e-5f) << "the ray runs through the point";
    }
}

// On a phone taller than 9:16 the interface's window reaches above and below the reference screen; the
// lens keeps the reference screen's width of the world and sees more above and below, and screen points
// follow the window, so what a touch hits and where a coin starts match what is drawn.
TEST_F(CameraRigTest, ATallWindowKeepsTheWidthOfTheViewAndReachesAboveAndBelow) {
    main->transform().SetRotation(glm::quat(glm::radians(glm::vec3(10.f, 20.f, 0.f))));
    // Both world points are taken before the interface exists, through the plain 9:16 view, and
    // serve as fixed marks for the tall window.
    const glm::vec3 edge = main->ScreenToWorldPoint(glm::vec3(1080.f, 960.f, 10.f));  // 9:16, no interface
    const glm::vec3 top = main->ScreenToWorldPoint(glm::vec3(540.f, 0.f, 10.f));

    UISystem ui(*world);
    world->AddSystem(&ui);
    ScreenArea tall;  // 390 x 845 CSS px: 1080 x 2340 reference px, the reference screen in its middle
    // The extra height of 2340 - 1920 = 420 is split evenly, so the window starts 210 above the
    // reference screen's top.
    tall.view = tall.screen = tall.safe = Rect{{0.f, -210.f}, {1080.f, 2340.f}};
    ui.SetScreenArea(tall);
    EXPECT_EQ(main->ViewRect().position.y, -210.f);
    const glm::vec3 edgeSeen = main->WorldToScreenPoint(edge);
    EXPECT_NEAR(edgeSeen.x, 1080.f, 0.05f) << "the sides of the view stay where they were";
    EXPECT_NEAR(edgeSeen.y, 960.f, 0.05f);
    const glm::vec3 topSeen = main->WorldToScreenPoint(top);
    EXPECT_NEAR(topSeen.y, 0.f, 0.05f) << "the reference screen's top still shows where it did";
    // Lies 10 px inside the window's upper edge at -210, in the part a 9:16 screen does not have.
    const glm::vec3 above = main->ScreenToWorldPoint(glm::vec3(540.f, -200.f, 10.f));
    EXPECT_NEAR(glm::length(main->WorldToScreenPoint(above) - glm::vec3(540.f, -200.f, 10.f)), 0.f, 0.05f)
        << "the window above the reference screen shows the world too";
    const CameraRay ray = main->ScreenPointToRay(glm::vec2(1080.f, 960.f));
    EXPECT_NEAR(glm::dot(glm::normalize(edge - ray.origin), ray.direction), 1.f, 1e-5f);
    // The interface is a local and ends before the world does, so it is taken out first.
    world->RemoveSystem(&ui);
}

TEST_F(CameraRigTest, MainIsTheActiveTaggedCamera) {
    EXPECT_EQ(Camera::Main(*world), main);
    GameObject* other = world->CreateObject("Other");
    other->AddComponent<Camera>();
    main->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(*world), nullptr) << "an untagged camera is never the main one";
    // Tagging an existing camera is enough; it does not have to be created or activated again.
    other->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(*world), other->GetComponent<Camera>());
}

}  // namespace
