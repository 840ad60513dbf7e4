// A building site's progress tick on a hand-built site: how many pieces show, when it is full, and what an
// impossible ratio does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/city/CityBuildings.h"
#include "game/city/RequiredBox.h"
#include "platform/World.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

using namespace deepnib;

namespace {

class CityBuildingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dn::test::ResetProcessState();
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        world = std::make_unique<dn::World>(dn::WorldOptions{dir.path(), dir.path(), 1, false});
        GameData& d = GameData::Shared();
        d.UpdateLevelCount = 1;
        d.levels.resize(1);
        d.levels[0].BuildingCollected = {0};
        d.levels[0].BuildingPurchased = {false};
        d.levels[0].BuildingCount = {LevelBuildingCount{{0}}};
    }
    void TearDown() override {
        world.reset();
        dn::test::ResetProcessState();
    }

    // A first-city site with `pieces` pieces and one box needing `need`, of which `delivered` are in.
    CityBuildings* MakeSite(int pieces, int need, int delivered) {
        GameData::Shared().levels[0].BuildingCount[0].BuildingCount = {delivered};
        dn::GameObject* root = world->CreateObject("Building1");
        dn::GameObject* parent = world->CreateObject("Pieces");
        for (int i = 0; i < pieces; ++i) world->CreateObject("Piece", parent)->SetActive(false);
        dn::GameObject* boxObject = world->CreateObject("Box1", root);
        boxObject->AddComponent<RequiredBox>()->DefaultCount = need;
        auto* site = root->AddComponent<CityBuildings>();
        site->buildingParent = parent;
        site->RequirementsPanel.emplace_back(boxObject);
        piecesParent = parent;
        return site;
    }
    int ShownPieces() const {
        int shown = 0;
        for (int i = 0; i < piecesParent->childCount(); ++i) shown += piecesParent->GetChild(i)->activeSelf();
        return shown;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world->Frame(1.f / 60.f);
    }

    dn::test::TempDir dir{"dn_city"};
    std::unique_ptr<dn::World> world;
    dn::GameObject* piecesParent = nullptr;
};

TEST_F(CityBuildingsTest, PiecesShowInProportionAndAFullSitePaysOnceAndGoes) {
    struct Case {
        int pieces, need, delivered, shown;
        bool finished;
    };
    const Case cases[] = {
        {10, 100, 35, 3, false},                             // truncated, not rounded
        {10, 100, 99, 9, false},  {10, 100, 100, 10, true},  // the last piece finishes it
        {10, 100, 130, 10, true},  // more than needed never shows more than there is
        {0, 100, 0, 0, true},      // no pieces at all counts as full on the first tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.delivered << " of " << c.need << ", " << c.pieces << " pieces");
        TearDown();
        SetUp();
        CityBuildings* site = MakeSite(c.pieces, c.need, c.delivered);
        const dn::ObjectRef root(&site->gameObject());
        Run(7);  // past the first 0.1 s tick
        EXPECT_EQ(ShownPieces(), c.shown);
        EXPECT_EQ(bool(GameData::Shared().levels[0].BuildingPurchased[0]), c.finished);
        EXPECT_EQ(GameData::Shared().TotalMoney(), c.finished ? 250.f : 0.f);
        EXPECT_EQ(root.Get() == nullptr, c.finished) << "a finished site's root goes";
    }
}

TEST_F(CityBuildingsTest, AnInfiniteRatioShowsNothingAndFinishesNothing) {
    // No box asks for anything, yet the save holds a collected count: the ratio is infinite.
    GameData::Shared().levels[0].BuildingCollected = {5};
    CityBuildings* site = MakeSite(4, 0, 0);
    Run(7);
    EXPECT_EQ(site->TotalBuildingCount, 0);
    EXPECT_EQ(ShownPieces(), 0);
    EXPECT_FALSE(GameData::Shared().levels[0].BuildingPurchased[0]);
    EXPECT_EQ(GameData::Shared().TotalMoney(), 0.f);
}

TEST_F(CityBuildingsTest, ASaveOfAnotherShapeRestoresWhatItHasAndKeepsItsLength) {
    CityBuildings* site = MakeSite(4, 10, 0);
    GameData::Shared().levels[0].BuildingCount[0].BuildingCount = {};  // a save with no count for the box
    const dn::Ref<RequiredBox> box(site->RequirementsPanel[0].Get()->GetComponent<RequiredBox>());
    box.Get()->CurrentCount = 3;
    Run(15);  // past a tick and a save
    ASSERT_TRUE(box.Get());
    EXPECT_EQ(box.Get()->CurrentCount, 3) << "a box without an entry keeps its count";
    EXPECT_TRUE(GameData::Shared().levels[0].BuildingCount[0].BuildingCount.empty());
}

}  // namespace
