// The scene layer of physics: colliders joining and leaving with their objects, poses mirrored from moved
// transforms, trigger contacts told to every component of both objects, bodies, compound colliders, ray
// casts through a camera and the content names of the components.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ComponentRegistry.h"
#include "platform/World.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRaycast.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "tests/support/TempDir.h"

namespace dn {
namespace {

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one fixed step

// Writes "<object>.<event>(<other>)" for every trigger call it gets.
class Listener : public Component {
  public:
    // Points at the fixture's journal and is not owned. While it is null the component hears its
    // events but writes nothing.
    std::vector<std::string>* journal = nullptr;
    void OnTriggerEnter(GameObject& other) override { Note("Enter", other); }
    void OnTriggerStay(GameObject& other) override { Note("Stay", other); }
    void OnTriggerExit(GameObject& other) override { Note("Exit", other); }

  private:
    // All listeners append to the same list, so it also records the order in which the objects
    // were told, and the tests compare that order too.
    void Note(const char* kind, GameObject& other) {
        if (journal) journal->push_back(gameObject().name() + "." + kind + "(" + other.name() + ")");
    }
};

// Objects made with Make write their trigger calls into one shared journal, and Step returns what
// the frames it ran added to it. Most tests place objects, step, and compare the lines exactly, so
// an extra, missing or swapped call fails them.
class PhysicsSystemTest : public testing::Test {
  protected:
    PhysicsSystem physics;  // declared first, so it outlives the World's teardown
    std::unique_ptr<World> world;
    std::vector<std::string> journal;

    void SetUp() override {
        world = std::make_unique<World>(WorldOptions{"", "", 1, false});
        world->AddSystem(&physics);
    }
    // Ends the world while the journal still exists. Members are destroyed in reverse order, so
    // without this the journal would go before the world whose listeners point at it.
    void TearDown() override { world.reset(); }

    // The position is in world space even under a parent: a child made at (0, 5, 0) below an
    // object at (0, 5, 0) sits on it, not five units above.
    GameObject* Make(const char* name, glm::vec3 position, GameObject* parent = nullptr) {
        GameObject* o = world->CreateObject(name, parent);
        o->transform().SetPosition(position);
        o->AddComponent<Listener>()->journal = &journal;
        return o;
    }
    // A collider reads its fields when it is enabled, so set them with the collider off.
    template <class T, class Setup>
    T* Add(GameObject* o, Setup setup) {
        auto* c = o->AddComponent<T>();
        // AddComponent leaves the component enabled, so on an active object the collider has
        // already joined with its default fields. Switching it off takes it out, and switching it
        // on again below adds it with the fields from setup.
        c->SetEnabled(false);
        setup(*c);
        c->SetEnabled(true);
        return c;
    }
    // Nothing here makes the box a mover, so it counts as static unless a body on its object or
    // above it carries it.
    BoxCollider* Box(GameObject* o, glm::vec3 size = glm::vec3(1.f), bool trigger = true) {
        return Add<BoxCollider>(o, [&](BoxCollider& box) {
            box.size = size;
            box.isTrigger = trigger;
        });
    }
    // The dynamic flag makes the ball a moving collider without a Rigidbody, so a test can place
    // it by its transform alone. The radius stays at the component's default.
    SphereCollider* Ball(GameObject* o, bool trigger = true) {
        return Add<SphereCollider>(o, [&](SphereCollider& ball) {
            ball.dynamic = true;
            ball.isTrigger = trigger;
        });
    }
    // Clears the journal first, so the result holds only the calls made during these frames and
    // nothing from earlier steps or from the setup.
    std::vector<std::string> Step(int steps = 1) {
        journal.clear();
        for (int i = 0; i < steps; ++i) world->Frame(kStep);
        return journal;
    }
    using Lines = std::vector<std::string>;
};

TEST_F(PhysicsSystemTest, BothObjectsHearEnterStayAndExitWithTheOtherObject) {
    GameObject* block = Make("Block", {0, 0, 0});
    Box(block);
    GameObject* digger = Make("Digger", {0, 3, 0});
    Ball(digger);

    // The two are still three units apart, so the first step finds no contact.
    EXPECT_EQ(Step(), Lines{});
    digger->transform().SetPosition({0, 0.9f, 0});
    // For each contact the mover's object is told before the static one.
    EXPECT_EQ(Step(), (Lines{"Digger.Enter(Block)", "Block.Enter(Digger)"}));
    EXPECT_EQ(Step(), (Lines{"Digger.Stay(Block)", "Block.Stay(Digger)"}));
    // Jumps out on the far side. Exit comes once, in the first step that finds them apart, and
    // after that the pair is silent.
    digger->transform().SetPosition({0, -3, 0});
    EXPECT_EQ(Step(), (Lines{"Digger.Exit(Block)", "Block.Exit(Digger)"}));
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(PhysicsSystemTest, DisabledComponentsAreToldToo) {
    GameObject* block = Make("Block", {0, 0, 0});
    Box(block);
    // Only the listener is switched off. The collider stays in physics, so the contact still
    // forms, and telling the object does not look at whether its components are enabled.
    block->GetComponent<Listener>()->SetEnabled(false);
    GameObject* digger = Make("Digger", {0, 0, 0});
    Ball(digger);
    EXPECT_EQ(Step(), (Lines{"Digger.Enter(Block)", "Block.Enter(Digger)"}));
}

TEST_F(PhysicsSystemTest, LeavingWhileInsideSendsNoExit) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*leave)(World&, GameObject&);
    };
    const Case cases[] = {
        {"deactivated", [](World&, GameObject& o) { o.SetActive(false); }},
        {"destroyed", [](World& w, GameObject& o) { w.Destroy(&o); }},
        {"collider disabled",
         [](World&, GameObject& o) { o.GetComponent<BoxCollider>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* block = Make("Block", {0, 0, 0});
        Box(block);
        GameObject* digger = Make("Digger", {0, 0, 0});
        Ball(digger);
        // One of the cases destroys the block, after which the raw pointer must not be used. The
        // reference gives null once the object is gone.
        const ObjectRef blockRef(block);
        EXPECT_EQ(Step().size(), 2u);
        c.leave(*world, *block);
        // A destroyed object lives to the end of its frame, so that frame's step may still see it.
        for (const std::string& line : Step(3)) EXPECT_EQ(line.find("Exit"), std::string::npos) << line;
        // Whichever way the block left, only the digger's collider may remain. One left behind
        // would keep taking part in later steps and casts.
        EXPECT_EQ(physics.physics().ColliderCount(), 1u);
        // Clears up for the next case, which builds its own block and digger at the same place.
        // The block is destroyed only if it still exists, and the extra step lets the frame end,
        // which is when destroyed objects go.
        world->Destroy(digger);
        if (GameObject* b = blockRef.Get()) world->Destroy(b);
        Step();
    }
}

TEST_F(PhysicsSystemTest, MovedStaticsFollowTheirTransformAndUnmovedOnesCostNothing) {
    GameObject* pattern = world->CreateObject("Pattern");
    // The piece is ten units away from the digger to begin with and hangs under a parent that has
    // no collider itself.
    GameObject* piece = Make("Piece", {10, 0, 0}, pattern);
    Box(piece);
    GameObject* digger = Make("Digger", {0, 0, 0});
    Ball(digger);
    EXPECT_EQ(Step(), Lines{});

    std::vector<Handle> moved;
    // Asks the world directly for what has moved since the step. An entry here would mean that
    // objects at rest are mirrored again in later steps.
    world->TakeMovedObjects(moved);
    EXPECT_TRUE(moved.empty()) << "nothing moved, so nothing is waiting to be mirrored";

    // Moving the parent moves the piece's world pose; the collider follows in the next step.
    pattern->transform().SetPosition({-10, 0, 0});
    // The parent's -10 and the piece's own 10 add up to 0, right on the digger, though the piece's
    // own transform was never touched.
    EXPECT_EQ(Step(), (Lines{"Digger.Enter(Piece)", "Piece.Enter(Digger)"}));
}

TEST_F(PhysicsSystemTest, PairsWithoutATriggerGetNoEvents) {
    GameObject* block = Make("Block", {0, 0, 0});
    Box(block, glm::vec3(1.f), false);
    GameObject* digger = Make("Digger", {0, 0, 0});
    Ball(digger, false);
    // The two overlap fully, but an event needs at least one trigger in the pair, and here neither
    // is one.
    EXPECT_EQ(Step(), Lines{});
    GameObject* probe = Make("Probe", {0, 0, 0});
    // The probe is a trigger, so its pairs with the digger and with the block both report. The
    // digger and the block still have no event between them.
    Ball(probe);
    // The pair of two movers belongs to the older one, which reports first.
    EXPECT_EQ(Step(), (Lines{"Digger.Enter(Probe)", "Probe.Enter(Digger)", "Probe.Enter(Block)",
                             "Block.Enter(Probe)"}));
}

TEST_F(PhysicsSystemTest, ABodyFallsUnderGravityAndTakesImpulsesByItsMass) {
    struct Case {
        float mass;
        bool gravity;
        glm::vec3 impulse;
    };
    // The second case checks the division by mass: an impulse of (1, 2, -1) on mass 2 gives a
    // velocity of (0.5, 1, -0.5).
    const Case cases[] = {{1.f, true, {0, 0, 0}}, {2.f, true, {1, 2, -1}}, {1.f, false, {0.5f, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " gravity " << c.gravity);
        // This object has neither collider nor listener; a body moves its object without them.
        GameObject* piece = world->CreateObject("Piece");
        auto* body = piece->AddComponent<Rigidbody>();
        body->mass = c.mass;
        body->useGravity = c.gravity;
        body->AddForce(c.impulse, ForceMode::Impulse);
        // An impulse changes the velocity within the call, before any step has run.
        EXPECT_EQ(body->velocity, c.impulse / c.mass);

        glm::vec3 v = c.impulse / c.mass, p(0.f);
        for (int i = 0; i < 5; ++i) {
            // Velocity changes first and the position then uses the new value. The order shows in
            // the result: after five steps the fall is (1+2+3+4+5) = 15 times gravity * kStep^2,
            // but only 10 times if the position moved first.
            if (c.gravity) v += physics.gravity() * kStep;
            p += v * kStep;
        }
        Step(5);
        EXPECT_NEAR(piece->transform().position().x, p.x, 1e-5f);
        EXPECT_NEAR(piece->transform().position().y, p.y, 1e-5f);
        EXPECT_NEAR(piece->transform().position().z, p.z, 1e-5f);
        world->Destroy(piece);
        Step();
    }
}

TEST_F(PhysicsSystemTest, AFallingBodyCarriesItsColliderIntoTheOthers) {
    GameObject* floor = Make("Floor", {0, -1, 0});
    // The slab is 0.2 thick, so its top is at y -0.9. The crate's underside starts at -0.1 and has
    // 0.8 to fall.
    Box(floor, {4, 0.2f, 4});
    GameObject* crate = Make("Crate", {0, 0, 0});
    Box(crate, glm::vec3(0.2f));
    crate->AddComponent<Rigidbody>();
    bool entered = false;
    // Stops at the first contact, so the height checked below is that of the step that entered.
    // The limit of 50 frames, one second, keeps the test from running on if there is no contact.
    for (int i = 0; i < 50 && !entered; ++i)
        for (const std::string& line : Step()) entered |= line == "Floor.Enter(Crate)";
    EXPECT_TRUE(entered);
    // Contact begins when the crate's centre is near -0.8. A height above -0.7 would mean the
    // event came too early.
    EXPECT_LT(crate->transform().position().y, -0.7f);
}

TEST_F(PhysicsSystemTest, ChildCollidersOfABodyAlsoTellTheBodysObject) {
    GameObject* digger = Make("Digger", {0, 5, 0});
    auto* body = digger->AddComponent<Rigidbody>();
    // Without gravity the body stays where the test puts it, and only the move below can bring the
    // contact about.
    body->useGravity = false;
    GameObject* pen = Make("Pen", {0, 5, 0}, digger);
    // The capsule is not marked dynamic; the body on its parent is what makes it a mover.
    auto* capsule = Add<CapsuleCollider>(pen, [](CapsuleCollider& c) {
        c.radius = 0.3f;
        c.height = 2.f;
    });
    GameObject* piece = Make("Piece", {0, 0, 0});
    Box(piece, glm::vec3(0.25f));
    EXPECT_EQ(Step(), Lines{});
    // The collider found the body on its parent, and that object is the one told in addition to
    // its own.
    EXPECT_EQ(capsule->bodyObject(), digger);

    // The capsule is 2 high, so at y 1 it reaches down to 0, inside the piece, whose top is at
    // 0.125. At y 5 it ended at 4.
    digger->transform().SetPosition({0, 1, 0});
    // The collider's own object hears first, then the body's, then the other side. The piece is
    // told of the pen, which holds the collider, and not of the digger above it.
    EXPECT_EQ(Step(), (Lines{"Pen.Enter(Piece)", "Digger.Enter(Piece)", "Piece.Enter(Pen)"}));
    // The position set through the transform must survive the step. A body that wrote back its old
    // place would return the digger to y 5.
    EXPECT_EQ(digger->transform().position(), glm::vec3(0, 1, 0)) << "a body at rest without gravity stays";
}

TEST_F(PhysicsSystemTest, AColliderRemovedByAHandlerHearsItsEventButNoMore) {
    // The digger's handler breaks the piece: its collider goes at once; the piece still hears this contact,
    // and later events of the step and later steps skip it.
    class Breaker : public Component {
      public:
        void OnTriggerEnter(GameObject& other) override {
            // Disabling acts at once, in the middle of the step's events. The check covers objects
            // that have no box.
            if (auto* box = other.GetComponent<BoxCollider>()) box->SetEnabled(false);
        }
    };
    GameObject* piece = Make("Piece", {0, 0, 0});
    Box(piece);
    GameObject* digger = Make("Digger", {-0.7f, 0, 0});
    digger->AddComponent<Breaker>();
    Ball(digger);
    GameObject* second = Make("Second", {0.7f, 0, 0});  // in the piece too, clear of the digger
    Ball(second);
    second->AddComponent<Breaker>();
    // The second ball overlaps the piece as well, but its contact comes later in the step and is
    // dropped, since the piece's collider has already left.
    EXPECT_EQ(Step(), (Lines{"Digger.Enter(Piece)", "Piece.Enter(Digger)"}));
    // Neither Stay nor Exit follows: a removed collider takes its contacts with it without a word.
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(PhysicsSystemTest, CollidersWithoutAnActiveObjectStayOutOfPhysics) {
    GameObject* hidden = world->CreateObject("Hidden");
    hidden->SetActive(false);
    // Enabling the collider is not enough while its object is inactive; it joins only when both
    // are on, as the two counts show.
    Box(hidden);
    EXPECT_EQ(physics.physics().ColliderCount(), 0u);
    hidden->SetActive(true);
    EXPECT_EQ(physics.physics().ColliderCount(), 1u);
    auto* capsule = hidden->AddComponent<CapsuleCollider>();
    // Starts only here, so that it holds nothing but warnings from the lines below. It also keeps
    // the expected warning out of the test's output.
    test::WarningCapture warnings;
    capsule->SetEnabled(false);
    // Set while the collider is off, because the direction is read again when it is switched on.
    capsule->direction = 3;
    capsule->SetEnabled(true);
    // A refused collider has a null id and is not in physics, although the component itself stays
    // enabled.
    EXPECT_TRUE(capsule->id().IsNull()) << "an axis outside 0..2 is refused";
    EXPECT_FALSE(warnings.lines.empty());
}

TEST_F(PhysicsSystemTest, RaycastThroughTheScreenCentreFindsTheNearestCollider) {
    GameObject* cameraObject = world->CreateObject("Camera");
    // An unturned camera looks along +z, so both boxes lie on its axis, the near one ten units
    // away and the far one fifteen.
    cameraObject->transform().SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    GameObject* nearBox = Make("Near", {0, 0, 0});
    Box(nearBox);
    GameObject* farBox = Make("Far", {0, 0, 5});
    Box(farBox);

    auto hit = CameraRaycast(physics, *camera, kReferenceScreen * 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, nearBox);
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-4f);
    // The near face is 9.5 from the camera, but the ray starts on the near clip plane, so that
    // much is missing from the distance.
    EXPECT_NEAR(hit->distance, 9.5f - camera->nearClip, 1e-3f);

    nearBox->SetActive(false);
    // No step is needed in between: deactivating the object takes its collider out at once.
    hit = CameraRaycast(physics, *camera, kReferenceScreen * 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, farBox);
    EXPECT_FALSE(CameraRaycast(physics, *camera, {0, 0}, 100.f)) << "the corner ray passes both boxes";
}

TEST(PhysicsComponentsTest, ContentNamesTheComponentsAndTheirFields) {
    const dn::test::TempDir folder("dn_physics_content");
    const std::filesystem::path dir = folder.path();
    std::filesystem::create_directories(dir / "templates");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the world reads it.
    std::ofstream(dir / "templates" / "Digger.json") << R"({
      "name": "Digger", "tag": "Player",
      "components": [{"type": "Rigidbody", "mass": 2, "useGravity": false, "velocity": [0, -1, 0]}],
      "children": [
        {"name": "Pen", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 1,
                                          "center": [0, 0.75, 0], "dynamic": true}]},
        {"name": "Box", "components": [{"type": "BoxCollider", "size": [1, 2, 3], "isTrigger": false}]},
        {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.25}]}
      ]})";
    // Must come before Instantiate, which looks up the template's component types by the names
    // registered here.
    RegisterPhysicsComponents(ComponentRegistry::Instance());
    // Stands outside the block below, so it outlives the world and can be asked afterwards what is
    // left in it.
    PhysicsSystem physics;
    {
        World world(WorldOptions{dir.string(), "", 1, false});
        world.AddSystem(&physics);
        GameObject* digger = world.Instantiate("Digger", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(digger, nullptr);
        auto* body = digger->GetComponent<Rigidbody>();
        EXPECT_EQ(body->mass, 2.f);
        EXPECT_FALSE(body->useGravity);
        auto* capsule = digger->Find("Pen")->GetComponent<CapsuleCollider>();
        EXPECT_EQ(capsule->height, 1.5f);
        EXPECT_EQ(capsule->center, glm::vec3(0, 0.75f, 0));
        EXPECT_TRUE(capsule->dynamic);
        EXPECT_FALSE(digger->Find("Box")->GetComponent<BoxCollider>()->isTrigger);
        EXPECT_EQ(digger->Find("Ball")->GetComponent<SphereCollider>()->radius, 0.25f);
        // One each for the pen, the box and the ball, although none of them was enabled by hand.
        EXPECT_EQ(physics.physics().ColliderCount(), 3u);
        // The ball's entry does not set dynamic, so only the Rigidbody on its parent can have made
        // it a mover.
        EXPECT_TRUE(physics.physics().IsMoving(digger->Find("Ball")->GetComponent<SphereCollider>()->id()))
            << "a collider under a body moves with it";
    }
    EXPECT_EQ(physics.physics().ColliderCount(), 0u) << "the World's teardown removes its colliders";
}

}  // namespace
}  // namespace dn
