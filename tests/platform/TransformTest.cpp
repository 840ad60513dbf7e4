// World positions and the moved queue under a moving parent. A change marks a subtree stale only down to
// the first child already stale, so these check that no read and no drain ever sees an old pose, whatever
// was read or drained in between.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace dn {
namespace {

class TransformTest : public testing::Test {
  public:  // the steps below act on the fixture through a reference
    std::unique_ptr<World> world = std::make_unique<World>(WorldOptions{"", "", 1, false});
    // root → idle → leaf (tracked), and root → other (tracked): the digger, a pen it hides, a part of that
    // pen with a collider, and the pen it shows.
    GameObject* root = world->CreateObject("Root");
    GameObject* idle = world->CreateObject("Idle", root);
    GameObject* leaf = world->CreateObject("Leaf", idle);
    GameObject* other = world->CreateObject("Other", root);
    GameObject* part = nullptr;  // made by a step

    void SetUp() override {
        idle->transform().SetLocalPosition({0, 1, 0});
        leaf->transform().SetLocalPosition({0, 0, 2});
        other->transform().SetLocalPosition({3, 0, 0});
        world->TrackMoves(leaf, true);
        world->TrackMoves(other, true);
        Drain();
    }

    std::vector<std::string> Drain() {
        std::vector<Handle> moved;
        world->TakeMovedObjects(moved);
        std::vector<std::string> names;
        for (Handle h : moved)
            if (GameObject* o = world->ResolveObject(h)) names.push_back(o->name());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The world position by the chain's local values, without the cached matrices.
    static glm::vec3 Expected(const GameObject& o) {
        glm::vec3 p = o.transform().localPosition();
        for (const GameObject* a = o.parent(); a; a = a->parent())
            p = a->transform().localPosition() +
                a->transform().localRotation() * (a->transform().localScale() * p);
        return p;
    }
};

using Names = std::vector<std::string>;

TEST_F(TransformTest, EveryMoveReachesTheQueueAndEveryReadIsCurrent) {
    struct Step {
        const char* what;
        std::function<void(TransformTest&)> act;
        Names drained;  // what the queue hands out after the step
    };
    const auto moveRoot = [](TransformTest& t) {
        t.root->transform().Translate({1, 0, 0}, Space::World);
        t.root->transform().Rotate({0, 1, 0}, 30.f);
    };
    const Step steps[] = {
        {"the parent moves", moveRoot, {"Leaf", "Other"}},
        {"the parent moves twice before a drain",
         [&](TransformTest& t) {
             moveRoot(t);
             moveRoot(t);
         },
         {"Leaf", "Other"}},
        {"the idle pen is read between two moves, its part is not",
         [&](TransformTest& t) {
             moveRoot(t);
             (void)t.idle->transform().position();
             moveRoot(t);
         },
         {"Leaf", "Other"}},
        {"the shown pen is read between two moves",
         [&](TransformTest& t) {
             moveRoot(t);
             (void)t.other->transform().position();
             moveRoot(t);
         },
         {"Leaf", "Other"}},
        {"the parent moves, then the idle pen moves under it",
         [&](TransformTest& t) {
             moveRoot(t);
             t.idle->transform().SetLocalPosition({0, 2, 0});
         },
         {"Leaf", "Other"}},
        {"only the idle pen moves",
         [](TransformTest& t) {
             t.idle->transform().SetLocalScale({2, 2, 2});
         },
         {"Leaf"}},
        {"a part made under the stale pen starts tracking, then the parent moves",
         [&](TransformTest& t) {
             moveRoot(t);
             t.part = t.world->CreateObject("Part", t.idle);
             t.part->transform().SetLocalPosition({1, 1, 1});
             t.world->TrackMoves(t.part, true);
             moveRoot(t);
         },
         {"Leaf", "Other", "Part"}},
        {"the part moves to the stale shown pen, which then moves",
         [&](TransformTest& t) {
             moveRoot(t);
             t.part->SetParent(t.other, false);
             t.other->transform().SetLocalPosition({4, 0, 0});
         },
         {"Leaf", "Other", "Part"}},
        {"nothing moves", [](TransformTest&) {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*this);
        EXPECT_EQ(Drain(), step.drained);
        for (GameObject* o : {root, idle, leaf, other, part}) {
            if (!o) continue;
            SCOPED_TRACE(o->name());
            const glm::vec3 got = o->transform().position(), want = Expected(*o);
            EXPECT_NEAR(got.x, want.x, 1e-4f);
            EXPECT_NEAR(got.y, want.y, 1e-4f);
            EXPECT_NEAR(got.z, want.z, 1e-4f);
        }
    }
}

TEST_F(TransformTest, AVersionCountsOnlyTheTransformsOwnChanges) {
    const uint32_t leafBefore = leaf->transform().version();
    const uint32_t idleBefore = idle->transform().version();
    root->transform().SetLocalPosition({5, 0, 0});
    EXPECT_EQ(leaf->transform().version(), leafBefore) << "an ancestor's move is not the leaf's own";
    idle->transform().SetLocalPosition(idle->transform().localPosition());
    EXPECT_EQ(idle->transform().version(), idleBefore) << "setting the value it has changes nothing";
    idle->transform().SetLocalScale({1, 3, 1});
    EXPECT_NE(idle->transform().version(), idleBefore);
}

}  // namespace
}  // namespace dn
