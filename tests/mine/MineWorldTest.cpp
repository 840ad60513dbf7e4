// What the digger digs through: pieces and their pay, block resistance, patterns that record themselves,
// the endless spawner, the hard block, treasure, the loot bar, and the depth meter with the best depth.
#include "game/core/EventManager.h"
#include "game/mine/BlockResistance.h"
#include "game/mine/DepthMeter.h"
#include "game/mine/EndlessSpawn.h"
#include "game/mine/HighScore.h"
#include "game/mine/MineLootBar.h"
#include "game/mine/ObsidienBlock.h"
#include "game/mine/Pieces.h"
#include "game/mine/PlayerController.h"
#include "game/mine/Treasure.h"
#include "platform/NumberFormat.h"
#include "platform/Random.h"
#include "platform/TextMesh.h"
#include "platform/camera/CameraNoise.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ChildRows.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "tests/mine/MineTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace mine_test {
namespace {

// Checks the parts of the mine in small scenes written for each test, with the real block
// templates placed in them. A block's pieces start as child objects and are then kept as rows, so
// the tests reach them through helpers that build a piece again when needed. Breaking a piece pays
// money, raises events and, once the last one has gone, removes the block and records its name.
// The loot bar and depth tests send the game's events directly and read the saved data and the
// shown text. Values a component needs at its start have to be saved before the scene opens.
class MineWorldTest : public MineTestWorld {
  protected:
    // Sixteen pens, so every pen index of the first city's table can be set.
    void OpenMini(const std::string& scene = "MiniMine", nlohmann::json extra = nlohmann::json::array()) {
        // Extra roots are added before the scene is opened, so they start together with the digger
        // and the run controller. The scene's name matters too: under a real city's name the same
        // small scene gets that city's pen factors and pay.
        nlohmann::json objects = MiniMine(16);
        for (auto& o : extra) objects.push_back(o);
        OpenObjects(scene, objects);
        // Fetched again on each opening, since tests that open several scenes would otherwise keep
        // a pointer into the one before.
        player = world->FindObjectByName("Digger")->GetComponent<PlayerController>();
    }
    dn::GameObject* Pattern(const char* name = "PatternTopsoilSolid", glm::vec3 at = {0, -10, 0}) {
        dn::GameObject* p = world->Instantiate(name, at, glm::quat(1, 0, 0, 0));
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Works both before and after the block has turned its pieces into rows, because PieceObject
    // builds a missing one. Gives null when there is no such piece any more.
    Pieces* PieceOf(dn::GameObject* pattern, int index) {
        dn::GameObject* piece = PieceObject(pattern, index);
        return piece ? piece->GetComponent<Pieces>() : nullptr;
    }
    PlayerController* player = nullptr;
};

TEST(ResistanceTableTest, CubeAndPenFactorsKeepTheLastValueOutsideTheirTables) {
    struct CubeCase {
        int cubeIndex;
        float previous, factor;
    };
    // The previous factor is returned for an index outside 1 to 16: 0 keeps 0.7, and 17 keeps the
    // 0 passed in.
    const CubeCase cubes[] = {{1, 0, 2.5f},   {6, 0, 1.f},     {11, 0, 0.5f},
                              {16, 0, 0.15f}, {0, 0.7f, 0.7f}, {17, 0, 0}};
    for (const CubeCase& c : cubes)
        EXPECT_EQ(BlockResistance::CubeFactor(c.cubeIndex, c.previous), c.factor) << c.cubeIndex;
    struct PenCase {
        int penIndex;
        bool firstCity;
        float previous, factor;
    };
    // The first city's table covers pens 0 to 15, the other one pens 0 to 4. Pen 5 elsewhere
    // therefore keeps 1.5 when that was the last factor.
    const PenCase pens[] = {{0, true, 0, 0.5f},     {7, true, 0, 1.7f}, {15, true, 0, 3.f},
                            {16, true, 1.1f, 1.1f}, {-1, true, 0, 0},   {1, false, 0, 1.f},
                            {4, false, 0, 2.5f},    {5, false, 0, 0},   {5, false, 1.5f, 1.5f}};
    for (const PenCase& c : pens)
        EXPECT_EQ(BlockResistance::PenFactor(c.penIndex, c.firstCity, c.previous), c.factor)
            << c.penIndex << (c.firstCity ? " in the first city" : " elsewhere");
}

TEST_F(MineWorldTest, ABlocksFactorIsCubeTimesPenAndItsPiecesCopyIt) {
    struct Case {
        const char* scene;
        int penIndex;
        float factor;
    };
    // Topsoil (2.5) with the pen factor of the first city's table, or of the later cities' table.
    const Case cases[] = {
        {"LevelUpdate1", 7, 2.5f * 1.7f}, {"LevelUpdate2", 3, 2.5f * 2.f}, {"LevelUpdate3", 6, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        OpenMini(c.scene);
        // The block is made while pen 0 is in use, so it has a valid factor to fall back on. The
        // pen under test is set before the first frame.
        Data().SetPenIndex(0);
        dn::GameObject* pattern = Pattern();
        Data().SetPenIndex(c.penIndex);
        Seconds(0.15f);
        auto* block = pattern->GetComponent<BlockResistance>();
        // A pen index outside the table keeps the factor found while it was in (pen 0: 0.5).
        const float expected = c.factor == 0.f ? 2.5f * 0.5f : c.factor;
        EXPECT_NEAR(block->blockResistance, expected, 1e-5f);
        EXPECT_NEAR(PieceOf(pattern, 5)->CurrentBlockResistance(), expected, 1e-5f);
        // The piece counts materials from 0, one less than its block, as the lists indexed by kind
        // do.
        EXPECT_EQ(PieceOf(pattern, 5)->cubeIndex, 0);
        // A pen bought once the block has settled: the next read already has its factor.
        Data().SetPenIndex(1);
        // Three frames are enough for a settled block to notice the new pen: 2.5 * 0.65 = 1.625 in
        // the first city, 2.5 elsewhere.
        Seconds(0.05f);
        const float pen1 = std::string(c.scene) == "LevelUpdate1" ? 0.65f : 1.f;
        EXPECT_NEAR(PieceOf(pattern, 5)->CurrentBlockResistance(), 2.5f * pen1, 1e-5f);
        EXPECT_NEAR(block->blockResistance, 2.5f * pen1, 1e-5f);
    }
}

TEST_F(MineWorldTest, PiecesBecomeDiggableWithinAFifthOfASecond) {
    OpenMini();
    dn::GameObject* pattern = Pattern();
    // Counted before any frame, while the pieces are still objects; afterwards childCount falls to
    // 0 and PieceTotal has to be used.
    ASSERT_EQ(pattern->childCount(), 64) << "made as objects";
    EXPECT_FALSE(pattern->GetChild(0)->CompareTag("Piece"));
    Seconds(0.25f);
    EXPECT_EQ(pattern->childCount(), 0) << "kept as rows once started";
    ASSERT_EQ(PieceTotal(pattern), 64);
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(PieceObject(pattern, i)->CompareTag("Piece")) << i;
}

// A piece built from its row takes its tag exactly when it would have had it stayed an object: the block
// draws the delays the pieces' Starts would have, and a piece built before its delay is out takes over its
// timer. Three worlds draw from the same point of the same seed: in one a piece the block cannot keep (it has
// a second collider) leaves all of them objects; in the others the block keeps them, and they are brought
// back in its first frame, or each at a frame of its own, before or after its tag.
TEST_F(MineWorldTest, APieceBuiltFromItsRowIsTaggedWhenItWouldHaveBeen) {
    constexpr int kFramesWatched = 20;
    constexpr int kNever = 1000;
    // Runs one world and returns, for each piece, the frame at which its tag was seen. A positive
    // number is exact. A negative one means the piece already had its tag when it was built, so
    // the true frame is that number or earlier.
    const auto watch = [&](bool keepObjects, auto restoreFrameOf) {
        OpenMini();
        // Seeded after the scene has opened, so numbers drawn while opening cannot shift the
        // delays; the pattern's draws then begin at the same point in each world.
        world->random().Seed(2027);
        dn::GameObject* pattern = Pattern();
        if (keepObjects) pattern->GetChild(40)->AddComponent<dn::BoxCollider>();
        Frames(1);
        // Makes sure the added collider really had its effect; otherwise all three worlds would
        // take the same path and agree without proving anything.
        EXPECT_EQ(pattern->GetComponent<dn::ChildRows>() == nullptr, keepObjects);
        std::vector<dn::GameObject*> pieces(64, nullptr);
        std::vector<int> tagged(64, kNever);
        // Pieces are looked at before the frame is run, so frame 1 means the state after the
        // single frame above.
        for (int f = 1; f <= kFramesWatched; ++f) {
            for (int i = 0; i < 64; ++i) {
                if (!pieces[size_t(i)] && restoreFrameOf(i) <= f) pieces[size_t(i)] = PieceObject(pattern, i);
                // One built after its tag came shows it at once: its tag frame is only known to be no later.
                if (pieces[size_t(i)] && tagged[size_t(i)] == kNever &&
                    pieces[size_t(i)]->CompareTag("Piece"))
                    tagged[size_t(i)] = restoreFrameOf(i) < f ? f : -f;
            }
            Frames(1);
        }
        return tagged;
    };
    const std::vector<int> objects = watch(true, [](int) { return 1; });
    const std::vector<int> early = watch(false, [](int) { return 1; });
    // Spreads the return over frames 1 to 13, about 0.22 s, which reaches past the fifth of a
    // second in which tags arrive. Piece 0 comes back at frame 1, piece 12 at frame 13, piece 13
    // at frame 1 again.
    const std::vector<int> staggered = watch(false, [](int i) { return 1 + i % 13; });
    int late = 0;
    for (int i = 0; i < 64; ++i) {
        // Greater than 1 also rules out the negative marks, so the reference world holds exact
        // frames and can be compared with the others. It is an ASSERT because the checks after it
        // rest on that.
        ASSERT_GT(objects[size_t(i)], 1) << "piece " << i << " was tagged in its first frame";
        EXPECT_LT(objects[size_t(i)], kNever) << "piece " << i << " was never tagged";
        EXPECT_EQ(early[size_t(i)], objects[size_t(i)]) << "piece " << i;
        if (staggered[size_t(i)] < 0) {
            ++late;
            EXPECT_LE(objects[size_t(i)], -staggered[size_t(i)])
                << "piece " << i << " came back tagged too soon";
        } else {
            EXPECT_EQ(staggered[size_t(i)], objects[size_t(i)]) << "piece " << i;
        }
    }
    // Both kinds of return have to occur, or one branch above would never have been tested.
    EXPECT_GT(late, 0) << "some pieces came back after their tag";
    EXPECT_LT(late, 64) << "some came back before it";
}

TEST_F(MineWorldTest, ABreakPaysDustsShakesKicksAndIsGoneAfterOneAndAHalfSeconds) {
    Data().IncomeIndex = 2;
    Data().x2or4Reward = 2.f;
    // Saved before the scene opens, so the record in memory and the saved one agree when the
    // components start.
    SaveManager::SaveData(Data());
    OpenMini("LevelUpdate3");
    UntilReady();
    dn::GameObject* pattern = Pattern();
    Seconds(0.3f);
    Pieces* piece = PieceOf(pattern, 0);
    // Becomes false when the object is gone; the plain pointer beside it must not be used after
    // that.
    const dn::ObjectRef pieceRef(&piece->gameObject());
    Data().SetTotalMoney(1.f);
    // A counter other than 0, so this break pays and raises the dig event but leaves the loot bar
    // alone.
    piece->ExplodePiece(1);
    EXPECT_TRUE(piece->touched);
    // Pay is added to the 1 already there. The reward doubles the income entry and this city
    // triples it, six times in all.
    EXPECT_EQ(Data().TotalMoney(), 1.f + Data().IncomeList[2] * 2.f * 3.f);
    EXPECT_EQ(Events("OnDig"), 1);
    EXPECT_EQ(Events("OnMineLootBar"), 0) << "only a counter of 0 feeds the loot bar";
    EXPECT_NE(world->FindObjectByName("DigParticle"), nullptr);
    auto* body = piece->gameObject().GetComponent<dn::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The kick is random within these ranges. It is read before a frame runs, while gravity has
    // not changed it yet.
    EXPECT_GE(body->velocity.x, -1.f);
    EXPECT_LE(body->velocity.x, 1.f);
    EXPECT_GE(body->velocity.y, 1.f);
    EXPECT_LE(body->velocity.y, 2.f);
    EXPECT_GE(body->velocity.z, -1.f);
    EXPECT_LE(body->velocity.z, -0.5f);
    EXPECT_GT(world->FindObjectByName("CMMining")->GetComponent<dn::CameraNoise>()->amplitudeGain, 0.f);
    Frames(1);
    EXPECT_EQ(piece->gameObject().GetComponent<dn::Collider>(), nullptr) << "its collider goes at once";
    Seconds(0.55f);
    EXPECT_EQ(world->FindObjectByName("DigParticle"), nullptr) << "dust lives half a second";
    // By now 82 frames, about 1.37 s, have passed since the break, so the piece still exists. The
    // 12 after the next check bring it to about 1.57 s, past its end.
    Seconds(0.8f);
    EXPECT_TRUE(pieceRef);
    Seconds(0.2f);
    EXPECT_FALSE(pieceRef) << "gone 1.5 s after the break";
}

TEST_F(MineWorldTest, BreaksBeforeARunMayStartPayAndCountNothing) {
    OpenMini();
    dn::GameObject* pattern = Pattern();
    // The wait lets the pieces settle but stays well short of the 0.7 s after which a run may
    // start.
    Seconds(0.2f);
    ASSERT_FALSE(Run().GameReadyToStart());
    Data().SetTotalMoney(0.f);
    // Counter 0 would normally feed the loot bar, so the check below shows that the early break is
    // what holds it back.
    PieceOf(pattern, 0)->ExplodePiece(0);
    EXPECT_EQ(Data().TotalMoney(), 0.f);
    EXPECT_EQ(Events("OnMineLootBar"), 0);
    EXPECT_EQ(Events("OnDig"), 1) << "dust, shake and the dig event still happen";
}

TEST_F(MineWorldTest, LabelDelayFollowsThePen) {
    OpenMini();
    Pieces* piece = PieceOf(Pattern(), 0);
    struct Case {
        int penIndex;
        float delay;
    };
    // Pens 0 to 2 have delays of their own; other indexes, even negative ones, get 0.7. TextTime
    // also stores its answer in TextSpawnTime, which is why both are compared.
    for (const Case c : {Case{0, 0.5f}, Case{1, 0.55f}, Case{2, 0.65f}, Case{3, 0.7f}, Case{4, 0.7f},
                         Case{9, 0.7f}, Case{-2, 0.7f}}) {
        Data().SetPenIndex(c.penIndex);
        EXPECT_EQ(piece->TextTime(), c.delay) << c.penIndex;
        EXPECT_EQ(piece->TextSpawnTime, c.delay);
    }
}

TEST_F(MineWorldTest, AboutOneBreakInEightShowsTheAmountOfTheBreak) {
    OpenMini();
    UntilReady();
    std::vector<dn::GameObject*> patterns;
    // Five patterns of 64 pieces give 320 breaks and so about 40 labels, enough for the wide
    // limits at the end to hold.
    for (int i = 0; i < 5; ++i) patterns.push_back(Pattern("PatternTopsoilSolid", {10.f * float(i), -10, 0}));
    Seconds(0.3f);
    Data().IncomeIndex = 1;
    int breaks = 0;
    for (dn::GameObject* p : patterns)
        for (int i = 0; i < PieceTotal(p); ++i, ++breaks) PieceOf(p, i)->ExplodePiece(1);
    Data().IncomeIndex = 5;  // raised during the wait: the labels still show the break's amount
    int labels = 0;
    std::string shown;
    // Forty frames last about 0.67 s, longer than the 0.5 s label delay of pen 0. Looking after
    // every frame catches labels as they appear.
    for (int f = 0; f < 40; ++f) {
        Frames(1);
        std::vector<dn::GameObject*> found;
        for (dn::TextMesh* t : world->FindAllOfType<dn::TextMesh>())
            if (t->gameObject().name() == "EarnAmount" && t->text != "$") {
                shown = t->text;
                ++labels;
                dn::GameObject* label = &t->gameObject();
                // The new name keeps the label from being counted again in the following frames. A
                // label reading just "$" has no amount yet and is left for a later look.
                label->SetName("Seen");
            }
    }
    EXPECT_EQ(shown, "$" + dn::FormatGeneral(Data().IncomeList[1]));
    // With 320 breaks the count has to lie between 20 and 80, half and double the expected 40, as
    // each break draws by chance.
    EXPECT_GT(labels, breaks / 8 / 2);
    EXPECT_LT(labels, breaks / 8 * 2);
}

TEST_F(MineWorldTest, APatternWithNoPiecesLeftRecordsItsPlaceholderAndGoes) {
    OpenMini();
    dn::GameObject* pattern = Pattern();
    // A pattern remembers the name of the placeholder it came from. It is set by hand here, since
    // this pattern was made without one.
    pattern->GetComponent<BlockResistance>()->MainCubeName = "Block042";
    const dn::ObjectRef ref(pattern);
    Seconds(0.3f);
    const int pieces = PieceTotal(pattern);
    ASSERT_GT(pieces, 0);
    for (int i = 0; i < pieces; ++i) PieceOf(pattern, i)->ExplodePiece(1);
    // At 1.4 s the broken pieces still have 0.1 s to live, so the block is not empty yet and
    // nothing may be recorded. The 0.2 s below take it past that point.
    Seconds(1.4f);
    EXPECT_TRUE(ref) << "broken pieces stay its children until they are gone";
    EXPECT_TRUE(Data().DestroyedBlocks.empty());
    Seconds(0.2f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Data().DestroyedBlocks, std::vector<std::string>{"Block042"});
}

// A geode's pieces sit in a block of their own, which removes itself once its last piece is gone: the geode
// and its large trigger must go with it.
TEST_F(MineWorldTest, AGeodeGoesOnceItsPiecesAreDugOut) {
    OpenMini();
    dn::GameObject* geode = Pattern("GeodeDiamond");
    const dn::ObjectRef ref(geode);
    Seconds(0.3f);
    ASSERT_GE(geode->childCount(), 2);
    // The pieces hang under the geode's second child, not under the geode itself, so emptying that
    // block does not by itself remove the geode.
    dn::GameObject* block = geode->GetChild(1);
    Seconds(0.5f);
    EXPECT_TRUE(ref) << "a geode with its pieces stays";
    for (int i = 0; i < block->childCount(); ++i) PieceOf(block, i)->ExplodePiece(1);
    // Time for the pieces to go after 1.5 s, then their block, then the geode that waits for it.
    Seconds(2.5f);
    EXPECT_FALSE(ref) << "the empty geode is gone";
}

TEST_F(MineWorldTest, TheEndlessSpawnerAddsItsPatternWhenItsTriggerIsEntered) {
    OpenMini("MiniMine", {{{"name", "Endless"},
                           {"position", {0, -20, 0}},
                           {"components", {{{"type", "EndlessSpawn"}, {"CubePattern", "PatternCoalSolid"}}}},
                           {"children", {{{"name", "Trigger"}, {"tag", "SpawnNewPattern"}}}}}});
    // The trigger is handed to the player directly, so the test does not depend on the physics
    // step finding a contact.
    player->OnTriggerEnter(*world->FindObjectByName("Trigger"));
    Frames(1);
    EXPECT_EQ(world->FindObjectByName("Trigger"), nullptr);
    dn::GameObject* spawned = nullptr;
    // The small scene has no blocks of its own, so whichever block is found is the spawned one.
    for (BlockResistance* b : world->FindAllOfType<BlockResistance>()) spawned = &b->gameObject();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->transform().position(), glm::vec3(0, -20, 0));
    // Coal is material 6, which shows that the pattern named in the scene was used and not some
    // default.
    EXPECT_EQ(spawned->GetComponent<BlockResistance>()->CubeIndex, 6);
    EXPECT_EQ(spawned->GetComponent<BlockResistance>()->MainCubeName, "");
}

TEST_F(MineWorldTest, TheHardBlockCrashesOnlyThePlayer) {
    OpenMini("MiniMine",
             {{{"name", "Hard"}, {"components", {{{"type", "ObsidienBlock"}}}}}, {{"name", "Stranger"}}});
    auto* hard = world->FindObjectByName("Hard")->GetComponent<ObsidienBlock>();
    hard->OnTriggerEnter(*world->FindObjectByName("Stranger"));
    EXPECT_EQ(Events("OnCrash"), 0);
    // The pen carries the tag "Player", the stranger carries none; that is the difference under
    // test.
    hard->OnTriggerEnter(*world->FindObjectByName("Pen0"));
    EXPECT_EQ(Events("OnCrash"), 1);
    EXPECT_TRUE(Data()._isTouchedTheMagma);
}

TEST_F(MineWorldTest, AHardPieceInAPatternCrashesTheDiggerAndBreaks) {
    OpenMini();
    UntilReady();
    dn::GameObject* pattern = Pattern("PatternCoalHard", {0, -3, 0});
    Seconds(0.3f);
    dn::GameObject* hard = nullptr;
    // The hard piece's position in the pattern is not fixed here, so pieces are built one after
    // another until one has the component.
    for (int i = 0; i < PieceTotal(pattern) && !hard; ++i)
        if (dn::GameObject* piece = PieceObject(pattern, i); piece->GetComponent<ObsidienBlock>())
            hard = piece;
    ASSERT_NE(hard, nullptr);
    // Starts the run by its event, without a touch; the scene has no touch area.
    EventManager::Broadcast(GameEvent::OnStart);
    dn::GameObject* digger = world->FindObjectByName("Digger");
    // Put the pen's tip on the hard piece and let the physics step find the contact.
    digger->transform().SetPosition(hard->transform().position() + glm::vec3(0, 0.2f, 0));
    Frames(3);
    EXPECT_EQ(Events("OnCrash"), 1);
    EXPECT_TRUE(hard->GetComponent<Pieces>()->touched);
}

TEST_F(MineWorldTest, TreasurePaysOnceShowsGoldAndIsRememberedWhenItHasShrunk) {
    struct Case {
        int minValue, maxValue;
    };
    // The upper value is exclusive: 100 and 200 give 100 to 199. Two equal values give that value,
    // here 500, which is why the upper check takes the larger of minValue and maxValue - 1.
    for (const Case c : {Case{500, 500}, Case{100, 200}}) {
        OpenMini("MiniMine", {{{"name", "Chest"},
                               {"position", {0, -6, 0}},
                               {"components",
                                {{{"type", "Treasure"},
                                  {"minValue", c.minValue},
                                  {"maxValue", c.maxValue},
                                  {"minPosition", -1.5},
                                  {"maxPosition", 1.5}}}}}});
        dn::GameObject* chest = world->FindObjectByName("Chest");
        auto* treasure = chest->GetComponent<Treasure>();
        EXPECT_GE(treasure->TreasureMoney, float(c.minValue));
        EXPECT_LE(treasure->TreasureMoney, float(std::max(c.minValue, c.maxValue - 1)));
        // The chest moves to a random x within its limits at the start; its height stays as
        // authored.
        EXPECT_GE(chest->transform().position().x, -1.5f);
        EXPECT_LE(chest->transform().position().x, 1.5f);
        EXPECT_EQ(chest->transform().position().y, -6.f);

        Data().SetTotalMoney(0.f);
        treasure->OnTriggerEnter(*world->FindObjectByName("Digger"));
        EXPECT_EQ(Data().TotalMoney(), treasure->TreasureMoney);
        EXPECT_EQ(Events("OnFoundTreasure"), 1);
        EXPECT_NE(world->FindObjectByName("TreasureParticle"), nullptr);
        auto* label = world->FindObjectByName("EarnAmount")->GetComponent<dn::TextMesh>();
        EXPECT_EQ(label->text, "$" + dn::FormatGeneral(treasure->TreasureMoney));
        EXPECT_EQ(label->color, glm::vec4(1.f, 0.92156863f, 0.015686275f, 1.f));
        // Nine frames are enough for the chest to shrink and go; its name is recorded by then, so
        // it will not return.
        Seconds(0.15f);
        EXPECT_EQ(world->FindObjectByName("Chest"), nullptr);
        EXPECT_EQ(Data().DestroyedTreasures, std::vector<std::string>{"Chest"});
        // Together with the 0.15 s above this makes 2.85 s, just past the label's 2.7 s.
        Seconds(2.7f);
        EXPECT_EQ(world->FindObjectByName("EarnAmount"), nullptr) << "up 0.2 s, then 2.5 s";
        trace.entries.clear();
        // The next round uses a chest of the same name. Were it still recorded, that chest would
        // be removed at its start; the events are cleared too, so they count from 0 again.
        Data().DestroyedTreasures.clear();
        SaveManager::SaveData(Data());
    }
}

TEST_F(MineWorldTest, ATreasureAlreadyFoundIsRemovedAtStart) {
    Data().DestroyedTreasures = {"Chest"};
    // The list has to be saved before the scene opens, because the treasure consults it at its
    // start.
    SaveManager::SaveData(Data());
    OpenMini("MiniMine", {{{"name", "Chest"}, {"components", {{{"type", "Treasure"}}}}}});
    Frames(1);
    EXPECT_EQ(world->FindObjectByName("Chest"), nullptr);
}

class LootBarTest : public MineWorldTest {
  protected:
    void OpenBar() {
        // Builds sixteen panels, one per kind, each holding a mine object that holds its count
        // text. The bar gets the paths of the mine objects; the panels above them start hidden, so
        // any that shows was turned on by the bar.
        nlohmann::json panels = nlohmann::json::array(), mines = nlohmann::json::array();
        for (int i = 0; i < 16; ++i) {
            const std::string n = std::to_string(i);
            panels.push_back(
                {{"name", "Panel" + n},
                 {"active", false},
                 {"children",
                  {{{"name", "Mine" + n},
                    {"children", {{{"name", "Count" + n}, {"components", {{{"type", "Text"}}}}}}}}}}});
            mines.push_back("Loot/Panel" + n + "/Mine" + n);
        }
        OpenMini("MiniMine", {{{"name", "Loot"},
                               {"components", {{{"type", "MineLootBar"}, {"Mines", mines}}}},
                               {"children", panels}}});
        bar = world->FindObjectByName("Loot")->GetComponent<MineLootBar>();
        loot = world->FindObjectByName("Loot");
    }
    // Reads the panel's own switch, not whether its parents are active.
    bool PanelShown(int i) const { return loot->GetChild(i)->activeSelf(); }
    std::string Count(int i) const {
        // Walks down from panel to mine to count, the nesting built above.
        return loot->GetChild(i)->GetChild(0)->GetChild(0)->GetComponent<dn::Text>()->text;
    }
    MineLootBar* bar = nullptr;
    dn::GameObject* loot = nullptr;
};

TEST_F(LootBarTest, EachLootEventCountsTwiceAndRaisesTheHighestKind) {
    OpenBar();
    Frames(1);
    // Compares addresses: the bar has to work on the saved list itself, or its counts would be
    // lost on saving.
    EXPECT_EQ(bar->MinesAmount, &Data().MinesAmount) << "the record's own list";
    EventManager::Broadcast(GameEvent::OnMineLootBar, 3);
    EXPECT_EQ(Data().MinesAmount[3], 2);
    EXPECT_EQ(Data().ActiveLootLevelIndex, 3);
    // A lower kind is counted but does not pull the highest kind down from 3.
    EventManager::Broadcast(GameEvent::OnMineLootBar, 1);
    EXPECT_EQ(Data().MinesAmount[1], 2);
    EXPECT_EQ(Data().ActiveLootLevelIndex, 3);
    // Sixteen kinds run from 0 to 15, so 16 and -1 lie just outside at either end.
    EventManager::Broadcast(GameEvent::OnMineLootBar, 16);
    EventManager::Broadcast(GameEvent::OnMineLootBar, -1);
    EXPECT_EQ(Data().ActiveLootLevelIndex, 3) << "a kind without a count is dropped";
}

// A saved count near the top of the int range once wrapped to a large negative stock, which was then saved.
TEST_F(LootBarTest, ACountAtTheTopOfTheRangeStaysThere) {
    OpenBar();
    Frames(1);
    // One below the limit, while an event adds 2: the first event has to stop at the limit and the
    // second has to leave it there.
    Data().MinesAmount[2] = std::numeric_limits<int>::max() - 1;
    EventManager::Broadcast(GameEvent::OnMineLootBar, 2);
    EXPECT_EQ(Data().MinesAmount[2], std::numeric_limits<int>::max());
    EventManager::Broadcast(GameEvent::OnMineLootBar, 2);
    EXPECT_EQ(Data().MinesAmount[2], std::numeric_limits<int>::max());
}

TEST_F(LootBarTest, CountsShowWithinAFrameTwentiethAndPanelsUpToTheHighestKind) {
    OpenBar();
    Frames(1);
    EventManager::Broadcast(GameEvent::OnMineLootBar, 2);
    // Four frames, about 0.067 s, cover one refresh of the texts. The panels refresh more slowly,
    // so they are checked only after as much time again.
    Seconds(0.06f);
    // One event already gives 2, since each event counts twice.
    EXPECT_EQ(Count(2), "2");
    EXPECT_EQ(Count(0), "0");
    Seconds(0.06f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(PanelShown(i), i <= 2) << i;
    // An index past the last panel has to show all the panels, not read outside the list.
    Data().ActiveLootLevelIndex = 40;  // a record from a larger bar
    Seconds(0.11f);
    EXPECT_TRUE(PanelShown(15));
}

class DepthTest : public MineWorldTest {
  protected:
    void OpenMeter() {
        // The meter starts at y = -2.8, which makes its zero y = 0, the height at which the digger
        // starts.
        OpenMini("MiniMine",
                 {{{"name", "Meter"},
                   {"position", {1.3, -2.8, -0.68}},
                   {"components", {{{"type", "TextMesh"}}, {{"type", "DepthMeter"}}}}},
                  {{"name", "Marker"}, {"position", {2, 0, 0}}, {"components", {{{"type", "HighScore"}}}}}});
        meter = world->FindObjectByName("Meter");
        marker = world->FindObjectByName("Marker");
        digger = world->FindObjectByName("Digger");
    }
    std::string Text() const { return meter->GetComponent<dn::TextMesh>()->text; }
    dn::GameObject *meter = nullptr, *marker = nullptr, *digger = nullptr;
};

TEST(DepthLabelTest, ReadsTheDistanceFromTheZeroWithOneDecimal) {
    struct Case {
        float meterY, firstDepth;
        const char* text;
    };
    // The zero lies 2.8 above firstDepth, so the reading is firstDepth + 2.8 - meterY. From -2.8
    // with meterY -12.34 that is 12.34, shown as 12.3; 0.26 rounds up to 0.3.
    const Case cases[] = {{2.8f, 0.f, "---0.0m"},     {-2.8f, 0.f, "---5.6m"},
                          {0.f, -2.8f, "---0.0m"},    {-12.34f, -2.8f, "---12.3m"},
                          {-0.26f, -2.8f, "---0.3m"}, {-100.f, -2.8f, "---100.0m"}};
    for (const Case& c : cases) EXPECT_EQ(DepthMeter::DepthLabel(c.meterY, c.firstDepth), c.text) << c.meterY;
}

TEST_F(DepthTest, TheMeterFollowsThePenAndReadsItsDepth) {
    OpenMeter();
    Frames(2);
    EXPECT_EQ(Text(), "---0.0m");
    digger->transform().SetPosition({0, -12.34f, 0});
    Frames(1);
    EXPECT_EQ(Text(), "---12.3m");
    // Only the height follows; x and z stay where the scene put them.
    EXPECT_EQ(meter->transform().position(), glm::vec3(1.3f, -12.34f, -0.68f));
}

TEST_F(DepthTest, TheBestDepthChangesOnlyAtTheEndOfADescentAndOnlyWhenDeeper) {
    OpenMeter();
    Frames(2);
    digger->transform().SetPosition({0, -7, 0});
    Frames(1);
    EXPECT_EQ(Data().HighScoreDepth, 0.f) << "digging alone records nothing";
    // The crash ends the descent, and only then is the depth compared with the record. Depths are
    // negative, so -7 is deeper than the initial 0.
    EventManager::Broadcast(GameEvent::OnCrash);
    EXPECT_EQ(Data().HighScoreDepth, -7.f);
    EXPECT_EQ(marker->transform().position(), glm::vec3(2, -7, 0));

    digger->transform().SetPosition({0, -3, 0});
    Seconds(0.1f);
    // Counted just before the broadcast, as the crash may already have raised the event; only the
    // difference matters.
    const int before = Events("OnHighScore");
    // The return to the city also ends a descent, but -3 is less deep than -7, so record and
    // marker stay.
    EventManager::Broadcast(GameEvent::OnCityView);
    EXPECT_EQ(Data().HighScoreDepth, -7.f);
    EXPECT_EQ(Events("OnHighScore"), before + 1) << "raised in every case";
    EXPECT_EQ(marker->transform().position().y, -7.f);
}

TEST_F(DepthTest, AStoredRecordMovesTheMarkerAtStart) {
    Data().HighScoreDepth = -33.f;
    SaveManager::SaveData(Data());
    OpenMeter();
    // No frame has run since opening, so the marker has to take its height from the record while
    // the scene starts.
    EXPECT_EQ(marker->transform().position(), glm::vec3(2, -33, 0));
}

}  // namespace
}  // namespace mine_test
