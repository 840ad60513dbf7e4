// Children kept as rows of data: a row keeps its collider (the same id, so contacts keep their order), comes
// back as the object its template describes at its first contact or ray hit, comes back inactive with its
// root, follows its root when that moves, goes with it when it is destroyed, and nothing is kept when a child
// is not as its template made it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ComponentRegistry.h"
#include "platform/MeshRenderer.h"
#include "platform/SceneComponents.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ChildRows.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/TempDir.h"

namespace dn {
namespace {

// Turns the four children of a templated block into rows and checks when they come back as
// objects. A ball on a separate pen object is moved onto the block, a frame is run, and two
// records are compared: the journal of trigger calls and the list of restored children. Rays,
// deactivation, moving and destroying the root are tried the same way, with the collider count
// showing whether registrations stayed. Compacting has to come before the block's first frame,
// since a child that has started is refused.
constexpr float kStep = 0.02f;  // one frame of this length runs exactly one fixed step

// Journal components are built by the registry from content, so they reach the running test's list
// through this global. It is set in SetUp and null outside a test.
std::vector<std::string>* gJournal = nullptr;

// Writes "<object>.<event>(<other>)" for every trigger call it gets; content can place it.
class Journal : public Component {
  public:
    void OnTriggerEnter(GameObject& other) override { Note("Enter", other); }
    void OnTriggerStay(GameObject& other) override { Note("Stay", other); }
    void OnTriggerExit(GameObject& other) override { Note("Exit", other); }

  private:
    // The receiving object is named first, so one contact between two journaled objects leaves two
    // different lines.
    void Note(const char* kind, GameObject& other) {
        if (gJournal) gJournal->push_back(gameObject().name() + "." + kind + "(" + other.name() + ")");
    }
};

bool AcceptAll(const GameObject&) {
    return true;
}

// Holds the world, the block template and the pen that each test starts from. The pen rests ten
// units above the block, out of its reach, until PenTo moves it.
class ChildRowsTest : public testing::Test {
  protected:
    PhysicsSystem physics;  // declared first, so it outlives the World's teardown
    test::TempDir folder{"dn_child_rows"};
    std::unique_ptr<World> world;
    std::vector<std::string> journal;
    std::vector<std::string> restored;  // "<child>@<row>", and " inactive" when it came back so
    GameObject* pen = nullptr;

    void SetUp() override {
        ComponentRegistry& registry = ComponentRegistry::Instance();
        RegisterPhysicsComponents(registry);
        RegisterSceneComponents(registry);
        // The registry is a singleton that outlives each test, so the type may already be there
        // from an earlier one.
        if (!registry.Find("Journal")) registry.Register<Journal>("Journal");
        gJournal = &journal;
        const std::filesystem::path dir = folder.path();
        std::filesystem::create_directories(dir / "templates");
        // Four unit boxes along x, two apart.
        std::ofstream(dir / "templates" / "Block.json") << R"({
          "name": "Block",
          "children": [
            {"name": "A", "position": [0, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Journal"},
              {"type": "MeshRenderer", "color": [1, 0, 0, 1]}]},
            {"name": "B", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Journal"},
              {"type": "MeshRenderer", "color": [0, 1, 0, 1]}]},
            {"name": "C", "position": [4, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Journal"},
              {"type": "MeshRenderer", "color": [0, 0, 1, 1]}]},
            {"name": "D", "position": [6, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Journal"},
              {"type": "MeshRenderer", "color": [1, 1, 1, 1]}]}
          ]})";
        world = std::make_unique<World>(WorldOptions{dir.string(), "", 1, false});
        world->AddSystem(&physics);
        pen = world->CreateObject("Pen");
        pen->transform().SetPosition({0, 10, 0});
        pen->AddComponent<Journal>();
        auto* ball = pen->AddComponent<SphereCollider>();
        // Switched off while its fields are set, so that it is enabled with its final radius and
        // dynamic flag.
        ball->SetEnabled(false);
        ball->dynamic = true;
        ball->radius = 0.3f;
        ball->SetEnabled(true);
    }
    void TearDown() override {
        // The world goes first, while the journal it may still write to exists. Left to the member
        // destructors, the journal would be destroyed before the world, as it is declared after
        // it.
        world.reset();
        gJournal = nullptr;
    }

    // A fresh block at the origin with no rotation (glm takes w first). The check is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    GameObject* Block() {
        GameObject* block = world->Instantiate("Block", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        EXPECT_NE(block, nullptr);
        return block;
    }
    // Returns null when nothing was kept. The callback notes each restored child with its row
    // number, and its active state at that moment: "built" means the test was told before the
    // child went live.
    ChildRows* Compact(GameObject* block, ChildRows::Accepts accepts = AcceptAll) {
        return ChildRows::Compact(*block, accepts, [this](GameObject& child, int row) {
            restored.push_back(child.name() + "@" + std::to_string(row) +
                               (child.activeInHierarchy() ? " live" : " built"));
        });
    }
    // Reads the ids from the child objects, so it has to run before Compact takes them away. Each
    // child must have a BoxCollider.
    static std::map<std::string, ColliderId> IdsOf(const GameObject* block) {
        std::map<std::string, ColliderId> ids;
        for (int i = 0; i < block->childCount(); ++i)
            ids[block->GetChild(i)->name()] = block->GetChild(i)->GetComponent<BoxCollider>()->id();
        return ids;
    }
    // Places the ball for the next step. The radius falls back to 0.3 unless given, so a wide ball
    // from one call does not carry over to the next.
    void PenTo(glm::vec3 at, float radius = 0.3f) {
        auto* ball = pen->GetComponent<SphereCollider>();
        ball->SetEnabled(false);
        ball->radius = radius;
        ball->SetEnabled(true);
        pen->transform().SetPosition(at);
    }
    void Step() { world->Frame(kStep); }
};

TEST_F(ChildRowsTest, ARowKeepsItsColliderAndComesBackAsItsObjectAtItsFirstContact) {
    GameObject* block = Block();
    const auto ids = IdsOf(block);
    // Counts the pen's ball as well as the four boxes; the tests therefore compare against this
    // number and not against 4.
    const size_t colliders = physics.physics().ColliderCount();
    ChildRows* rows = Compact(block);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(block->childCount(), 0);
    EXPECT_EQ(rows->RowCount(), 4);
    EXPECT_EQ(physics.physics().ColliderCount(), colliders) << "the colliders stay";

    // The ball spans x 3.7 to 4.3, inside C (3.5 to 4.5) and clear of B, which ends at 2.5, and D,
    // which starts at 5.5.
    PenTo({4, 0, 0});
    Step();
    EXPECT_EQ(restored, std::vector<std::string>{"C@2 built"}) << "told before the child went live";
    GameObject* c = block->Find("C");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
    // The id matches the one read before compacting, so the object took over the row's collider
    // and did not register a new one.
    EXPECT_EQ(c->GetComponent<BoxCollider>()->id(), ids.at("C")) << "the same registration";
    EXPECT_EQ(c->transform().position(), glm::vec3(4, 0, 0));
    EXPECT_EQ(c->GetComponent<MeshRenderer>()->color(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"Pen.Enter(C)", "C.Enter(Pen)"}));
    EXPECT_EQ(rows->RowCount(), 3);

    journal.clear();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Pen.Stay(C)", "C.Stay(Pen)"})) << "the contact goes on";

    // Over A and B at once, off C: both come back, and the events keep the colliders' creation order.
    journal.clear();
    // With radius 1.2 at x = 1 the ball spans -0.2 to 2.2, reaching A, which ends at 0.5, and B,
    // which starts at 1.5. The expected list has no Exit for C although the ball has left it;
    // PenTo switches the collider off and on in between.
    PenTo({1, 0, 0}, 1.2f);
    Step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Pen.Enter(A)", "A.Enter(Pen)", "Pen.Enter(B)", "B.Enter(Pen)"}));
    EXPECT_EQ(rows->RowCount(), 1);
    // D is the one row left and still answers to 3: row numbers do not close up as others leave.
    EXPECT_TRUE(rows->IsKept(3));
    EXPECT_EQ(block->childCount(), 3);
}

TEST_F(ChildRowsTest, ARayBringsBackTheRowItHits) {
    GameObject* block = Block();
    ChildRows* rows = Compact(block);
    ASSERT_NE(rows, nullptr);
    // No step is run here, so the row has to come back within the Raycast call for the hit to name
    // an object. The ray starts at y = 5 and D's top face is at 0.5, which gives the distance of
    // 4.5.
    const std::optional<PhysicsHit> hit = physics.Raycast({6, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    ASSERT_NE(hit->object, nullptr);
    EXPECT_EQ(hit->object->name(), "D");
    EXPECT_EQ(hit->object->parent(), block);
    EXPECT_EQ(hit->collider, hit->object->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
    EXPECT_FALSE(rows->IsKept(3));
    EXPECT_EQ(rows->RowCount(), 3);
}

TEST_F(ChildRowsTest, AnInactiveRootHasItsRowsBackAsInactiveObjects) {
    GameObject* block = Block();
    const size_t colliders = physics.physics().ColliderCount();
    ChildRows* rows = Compact(block);
    ASSERT_NE(rows, nullptr);
    // The rows come back during this call, without a frame, and in row order.
    block->SetActive(false);
    EXPECT_EQ(rows->RowCount(), 0);
    ASSERT_EQ(block->childCount(), 4);
    EXPECT_EQ(restored, (std::vector<std::string>{"A@0 built", "B@1 built", "C@2 built", "D@3 built"}));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(block->GetChild(i)->activeInHierarchy());
    EXPECT_EQ(physics.physics().ColliderCount(), colliders - 4) << "inactive objects hold no collider";

    block->SetActive(true);
    EXPECT_EQ(physics.physics().ColliderCount(), colliders);
    // Touching B shows that the reactivated children are live again, with both their collider and
    // their Journal working.
    PenTo({2, 0, 0});
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Pen.Enter(B)", "B.Enter(Pen)"}));
}

TEST_F(ChildRowsTest, AMovedRootHasItsRowsBackWhereItNowIs) {
    GameObject* block = Block();
    ChildRows* rows = Compact(block);
    ASSERT_NE(rows, nullptr);
    // The pen is still far above, so this frame has neither a contact nor a moved root to bring a
    // row back.
    Step();
    EXPECT_EQ(rows->RowCount(), 4) << "a root that stays keeps its rows";
    // C's local (4, 0, 0) becomes (4, 5, 0) in the world. All four rows return because of the
    // move, though the ball touches only C.
    block->transform().SetPosition({0, 5, 0});
    PenTo({4, 5, 0});
    Step();
    EXPECT_EQ(rows->RowCount(), 0);
    ASSERT_EQ(block->childCount(), 4);
    EXPECT_EQ(block->Find("C")->transform().position(), glm::vec3(4, 5, 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"Pen.Enter(C)", "C.Enter(Pen)"}))
        << "touched where it now is";
    journal.clear();
    // C's old place. A collider left behind there would show up as an Enter in the journal.
    PenTo({4, 0, 0});
    Step();
    EXPECT_TRUE(journal.empty()) << "and nothing is left where it was";
}

TEST_F(ChildRowsTest, RowsGoWithTheirDestroyedRoot) {
    GameObject* block = Block();
    const size_t colliders = physics.physics().ColliderCount();
    ASSERT_NE(Compact(block), nullptr);
    // The row colliders have no child objects to release them, so the count dropping by four shows
    // that the rows gave them up themselves.
    world->Destroy(block);
    Step();
    EXPECT_EQ(physics.physics().ColliderCount(), colliders - 4);
    EXPECT_TRUE(restored.empty()) << "nothing is built only to go";
}

// Anything a row could not give back as it was leaves every child an object.
TEST_F(ChildRowsTest, NothingIsKeptWhenAChildIsNotAsItsTemplateMadeIt) {
    // The change is made to a fresh block just before compacting; accepts is set only where the
    // caller's own refusal is the case.
    struct Case {
        const char* name;
        std::function<void(GameObject& block)> change;
        ChildRows::Accepts accepts = AcceptAll;
    };
    // One unfit child is enough to refuse the whole block: the first case turns down B alone, and
    // A, C and D stay objects too.
    const Case cases[] = {
        {"refused by the caller", [](GameObject&) {},
         [](const GameObject& child) { return child.name() != "B"; }},
        {"a child with a child of its own",
         [this](GameObject& block) { world->CreateObject("Extra", block.GetChild(1)); }},
        {"a child the template does not have",
         [this](GameObject& block) { world->CreateObject("E", &block)->AddComponent<BoxCollider>(); }},
        {"a child with two colliders",
         [](GameObject& block) { block.GetChild(2)->AddComponent<SphereCollider>(); }},
        {"a child without a collider",
         [](GameObject& block) { block.GetChild(2)->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"a child that has started", [this](GameObject&) { Step(); }},
        {"a renamed child", [](GameObject& block) { block.GetChild(0)->SetName("Z"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* block = Block();
        c.change(*block);
        // Both counts are taken after the change, as it may alter them: the added E makes five
        // children, and the disabled box takes a collider away. What is checked is that the
        // refused Compact changes nothing further.
        const int children = block->childCount();
        const size_t colliders = physics.physics().ColliderCount();
        EXPECT_EQ(Compact(block, c.accepts), nullptr);
        EXPECT_EQ(block->childCount(), children);
        EXPECT_EQ(block->GetComponent<ChildRows>(), nullptr);
        EXPECT_EQ(physics.physics().ColliderCount(), colliders);
        // Each block is gone before the next is made, so the collider counts do not build up over
        // the cases.
        world->Destroy(block);
        Step();
    }
    // Built by hand with a single collider child, so the only thing it lacks is a template to
    // rebuild the child from.
    GameObject* plain = world->CreateObject("Plain");
    world->CreateObject("Child", plain)->AddComponent<BoxCollider>();
    EXPECT_EQ(Compact(plain), nullptr) << "an object no template made";
}

}  // namespace
}  // namespace dn
