// The first city as a new player meets it, through the HUD's touch area: a run starts, steady taps dig and
// pay, two seconds of them overheat the digger, which flies home and is ready again 3 s later. Then checks
// of the authored mine content that the code relies on.
#include <algorithm>
#include <set>

#include "game/mine/BlockResistance.h"
#include "game/mine/CamRigControl.h"
#include "game/mine/MainCube.h"
#include "game/mine/ObsidienBlock.h"
#include "game/mine/Pieces.h"
#include "game/mine/PlayerController.h"
#include "game/mine/Treasure.h"
#include "platform/MeshRenderer.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "tests/mine/MineTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace mine_test {
namespace {

// Plays the first city through its touch area and then checks the real city scenes against the
// assumptions of the mine code. The run test taps, advances frames and reads the outcome from the
// run controller, the saved data and the recorded events, in the order start, dig, crash, return,
// restart. The content tests open the scenes and build their block patterns without running
// frames, so they see pieces as authored, before any start-up step has changed them. These checks
// concern list sizes, child order, index ranges and names, which the code uses without a compiler
// to guard them.
class FirstMinuteTest : public MineTestWorld {
  protected:
    // One tap: down and up with no frame between. The hit test comes first, so an element covering
    // the touch area fails here with a clear message and not later as a run that never started. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    void PointerDown() {
        auto at = ui->ElementCenter("TouchArea");
        ASSERT_TRUE(at);
        ASSERT_EQ(ui->HitTest(*at), world->FindObjectByName("TouchArea"))
            << "something lies over the touch area";
        ui->PointerDown(finger, *at);
        // Each tap uses a new finger number, so no two taps can be taken for the same touch.
        ui->PointerUp(finger++, *at);
    }
    int finger = 1;
};

TEST_F(FirstMinuteTest, ARunStartsDigsOverheatsFliesHomeAndIsReadyAgain) {
    Open("LevelUpdate1");
    dn::GameObject* digger = world->FindObjectByName("Digger");
    const glm::vec3 start = digger->transform().position();

    // Too early: the first 0.7 s of the scene.
    Frames(5);
    PointerDown();
    EXPECT_FALSE(Run().GameStarted());
    UntilReady();

    // The starting touch is also the first tap.
    PointerDown();
    EXPECT_TRUE(Run().GameStarted());
    EXPECT_EQ(Run().speed(), 5.5f);
    // Both values are read after the starting touch, so whatever that touch causes at once does
    // not count towards the gains checked below.
    const float money = Data().TotalMoney();
    const int digs = Events("OnDig");

    // Steady tapping, five taps a second, until the heat crashes the digger.
    float tapping = 0.f;
    float lowest = start.y;
    // The 4 s limit ends the loop if no crash comes; the time check after it then fails instead of
    // the test hanging.
    while (Events("OnCrash") == 0 && tapping < 4.f) {
        // Rounding turns the summed float time back into a whole frame number. Every twelfth of 60
        // frames a second gives five taps a second, the first at frame 0.
        if (int(tapping * 60.f + 0.5f) % 12 == 0) PointerDown();
        Frames(1);
        tapping += kFrame;
        // The lowest point is kept frame by frame because the digger leaves it again once it
        // crashes.
        lowest = std::min(lowest, digger->transform().position().y);
    }
    EXPECT_NEAR(tapping, 2.f, 0.1f) << "capacity 5 at 2.5 per second";
    EXPECT_LT(lowest, start.y - 1.5f) << "the digger went down into the first block";
    EXPECT_GT(Events("OnDig") - digs, 20) << "pieces broke";
    EXPECT_GT(Data().TotalMoney() - money, 20.f) << "and paid";
    EXPECT_GT(Events("OnMineLootBar"), 3);
    EXPECT_GE(Sounds("CrashSound"), 1);
    EXPECT_FALSE(Run().GameStarted());
    EXPECT_FALSE(Run().PlayerAvailable());
    // Depths are negative, so this says the record is no deeper than the digger really went, give
    // or take 0.01; the next check says it went more than 1 down.
    EXPECT_GT(Data().HighScoreDepth, lowest - 0.01f);
    EXPECT_LT(Data().HighScoreDepth, start.y - 1.f) << "the crash recorded the best depth";

    // Home and ready 3 s after the crash; touching meanwhile starts nothing.
    Seconds(1.f);
    PointerDown();
    EXPECT_FALSE(Run().GameStarted());
    // Starts at 1 because the second just spent is part of the 3 s measured from the crash.
    float waited = 1.f;
    while (!Run().PlayerAvailable() && waited < 4.f) {
        Frames(1);
        waited += kFrame;
    }
    EXPECT_NEAR(waited, 3.f, 0.05f);
    EXPECT_NEAR(glm::distance(digger->transform().position(), start), 0.f, 1e-3f);
    // The same touch that was refused during the flight now starts a run, so nothing of the
    // earlier touch may linger.
    PointerDown();
    EXPECT_TRUE(Run().GameStarted()) << "a new run";
}

// Every city scene, loaded as the game loads it, and what its content promises the code.
class MineContentTest : public MineTestWorld {};

TEST_F(MineContentTest, EveryCityLoadsWithPensCamerasAndEffectsForEveryGroup) {
    struct Case {
        const char* scene;
        size_t pens;
    };
    for (const Case c : {Case{"LevelUpdate1", 16}, Case{"LevelUpdate2", 5}, Case{"LevelUpdate3", 8}}) {
        SCOPED_TRACE(c.scene);
        Open(c.scene);
        GameManager& run = Run();
        ASSERT_EQ(run.allPens.size(), c.pens);
        // The group of the last pen, plus one, is the number of groups. The effect and camera
        // lists are indexed by group, so a shorter list would leave the biggest pens without a
        // value.
        const int groups = GameManager::PenGroupOf(int(c.pens) - 1, int(c.pens)) + 1;
        EXPECT_GE(int(run.SmokeLifetime.size()), groups);
        EXPECT_GE(int(run.FireLifetime.size()), groups);
        auto* control = world->FindObjectByName("CMMining")->GetComponent<CamRigControl>();
        EXPECT_GE(int(control->offsetAmount.size()), groups);
        EXPECT_GE(int(control->offsetAmountY.size()), groups);
        // Starting from 0 and comparing strictly also demands a positive radius of the first pen.
        float radius = 0.f;
        for (const dn::ObjectRef& ref : run.allPens) {
            dn::GameObject* pen = ref.Get();
            ASSERT_NE(pen, nullptr);
            EXPECT_TRUE(pen->CompareTag("Player"));
            ASSERT_GE(pen->childCount(), 2);
            // Flame and smoke are told apart by child position, 0 and 1, not by name; swapping the
            // children in a scene would swap the effects.
            EXPECT_NE(pen->GetChild(0)->GetComponent<dn::ParticleEmitter>(), nullptr) << "flame";
            EXPECT_NE(pen->GetChild(1)->GetComponent<dn::ParticleEmitter>(), nullptr) << "smoke";
            auto* capsule = pen->GetComponent<dn::CapsuleCollider>();
            ASSERT_NE(capsule, nullptr);
            EXPECT_GT(capsule->radius, radius) << pen->name() << " is bigger than the pen before";
            radius = capsule->radius;
        }
        EXPECT_EQ(run.SpriteList.size(), Data().MinesAmount.size());
    }
}

TEST_F(MineContentTest, PlaceholdersNameTheirPatternsAndEveryPatternIsDiggable) {
    // Kept across the three cities, so a pattern they share is built and its hard pieces are
    // counted once. The final count of 16 depends on this.
    std::set<std::string> checked;
    int hard = 0;
    for (const char* scene : {"LevelUpdate1", "LevelUpdate2", "LevelUpdate3"}) {
        SCOPED_TRACE(scene);
        Open(scene);
        GameManager& run = Run();
        std::set<std::string> names;
        for (MainCube* cube : world->FindAllOfType<MainCube>()) {
            EXPECT_TRUE(cube->gameObject().CompareTag("MainCube"));
            // On a placeholder, CubeIndex is a position in PiecesBox, counted from 0. On a
            // pattern's BlockResistance the field of the same name is the material, from 1 to 16.
            EXPECT_GE(cube->CubeIndex, 0);
            EXPECT_LT(cube->CubeIndex, int(run.PiecesBox.size())) << cube->gameObject().name();
            // A repeated name makes insert report false. Dug-out blocks are recorded by name, so
            // two placeholders sharing one would both count as dug out.
            EXPECT_TRUE(names.insert(cube->gameObject().name()).second) << "names are the blocks' identity";
            const bool listed =
                std::any_of(run.allBlocks.begin(), run.allBlocks.end(),
                            [&](const dn::ObjectRef& b) { return b.Get() == &cube->gameObject(); });
            EXPECT_TRUE(listed) << cube->gameObject().name() << " can be restored as dug out";
        }
        EXPECT_GT(names.size(), 60u);
        int hardBlocks = 0;
        for (MainCube* cube : world->FindAllOfType<MainCube>())
            if (const dn::TemplateRef* ref = ListAt(run.PiecesBox, cube->CubeIndex))
                hardBlocks += ref->name.find("Hard") != std::string::npos;
        EXPECT_GT(hardBlocks, 5) << "hard pieces along the way";
        for (const dn::TemplateRef& ref : run.PiecesBox) {
            if (!checked.insert(ref.name).second) continue;
            // No frame runs before the pattern is destroyed, so its pieces are still child objects
            // without their tag, and the child count and tag checks hold.
            dn::GameObject* pattern = world->Instantiate(ref, glm::vec3(0, 500, 0), glm::quat(1, 0, 0, 0));
            ASSERT_NE(pattern, nullptr) << ref.name;
            auto* block = pattern->GetComponent<BlockResistance>();
            ASSERT_NE(block, nullptr) << ref.name;
            EXPECT_GE(block->CubeIndex, 1);
            EXPECT_LE(block->CubeIndex, 16);
            EXPECT_GT(pattern->childCount(), 40);
            for (dn::Handle h : pattern->children()) {
                dn::GameObject* piece = dn::Ref<dn::GameObject>(h).Get();
                EXPECT_NE(piece->GetComponent<Pieces>(), nullptr);
                EXPECT_FALSE(piece->CompareTag("Piece")) << "diggable only once its tag is set";
                auto* box = piece->GetComponent<dn::BoxCollider>();
                ASSERT_NE(box, nullptr);
                // The box size is in the piece's own space; multiplying by the full scale gives
                // the world size that the limit applies to.
                const glm::vec3 size = box->size * piece->transform().lossyScale();
                EXPECT_LE(std::max({size.x, size.y, size.z}), 0.5f) << "wider would leave the physics grid";
                hard += piece->GetComponent<ObsidienBlock>() != nullptr;
            }
            world->Destroy(pattern);
        }
        EXPECT_GT(world->FindAllOfType<Treasure>().size(), 10u);
    }
    EXPECT_EQ(hard, 16) << "one hard pattern per material";
}

TEST_F(MineContentTest, SixteenMaterialsEachWithAClearlyDistinctColour) {
    Open("LevelUpdate1");
    // A negative colour marks a material not seen yet, so a missing solid pattern fails below
    // instead of passing as black.
    std::vector<glm::vec3> colours(16, glm::vec3(-1.f));
    for (const dn::TemplateRef& ref : Run().PiecesBox) {
        if (ref.name.find("Solid") == std::string::npos) continue;
        dn::GameObject* pattern = world->Instantiate(ref, glm::vec3(0, 500, 0), glm::quat(1, 0, 0, 0));
        // Materials count from 1, the list from 0.
        const int kind = pattern->GetComponent<BlockResistance>()->CubeIndex - 1;
        glm::vec3 sum(0.f);
        for (dn::Handle h : pattern->children())
            sum += glm::vec3(dn::Ref<dn::GameObject>(h)->GetComponent<dn::MeshRenderer>()->color());
        // The mean over all pieces stands for the material, as pieces of one pattern may differ in
        // shade.
        colours[size_t(kind)] = sum / float(pattern->childCount());
        world->Destroy(pattern);
    }
    for (size_t i = 0; i < colours.size(); ++i) {
        ASSERT_GE(colours[i].x, 0.f) << "material " << i << " has a solid pattern";
        // Checks each pair once, 120 pairs for sixteen materials, by straight distance in RGB
        // without alpha.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(glm::distance(colours[i], colours[j]), 0.15f) << "materials " << j << " and " << i;
    }
}

}  // namespace
}  // namespace mine_test
