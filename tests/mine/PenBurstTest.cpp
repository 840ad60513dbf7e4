// The pen bursts into pieces of itself: each shard named after a part of the pen takes that part's look.
#include <gtest/gtest.h>

#include <memory>

#include "game/mine/PlayerController.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"

using namespace deepnib;

namespace {

// Builds a small pen and an explosion as plain objects, hands both to TakePenLook and compares the
// colours and gloss on the renderers. The pen's renderers sit two levels down, under "Look", and
// the shards one level down, under "Shards". World and objects live in the fixture, so each test
// gets a fresh set.
class PenBurstTest : public ::testing::Test {
  protected:
    std::unique_ptr<dn::World> world = std::make_unique<dn::World>(dn::WorldOptions{"", "", 1, false});

    dn::GameObject* Child(dn::GameObject* parent, const char* name) {
        dn::GameObject* o = world->CreateObject(name);
        o->SetParent(parent, false);
        return o;
    }
};

TEST_F(PenBurstTest, TheBurstIsMadeOfThePensOwnParts) {
    dn::GameObject* pen = world->CreateObject("Pen");
    dn::GameObject* look = Child(pen, "Look");
    auto* body = Child(look, "Body")->AddComponent<dn::MeshRenderer>();
    body->SetColor({0.6f, 0.3f, 0.1f, 1.f});
    body->SetGloss(dn::Share(0.2f));
    auto* tip = Child(look, "Tip")->AddComponent<dn::MeshRenderer>();
    tip->SetColor({0.9f, 0.9f, 0.95f, 1.f});
    tip->SetGloss(dn::Share(0.9f));
    dn::GameObject* explosion = world->CreateObject("ExplodePen");
    dn::GameObject* shards = Child(explosion, "Shards");
    auto* body0 = Child(shards, "Body0")->AddComponent<dn::MeshRenderer>();
    // The two-digit number matters: cutting a single digit off the name would leave "Body1", which
    // is no part of the pen.
    auto* body12 = Child(shards, "Body12")->AddComponent<dn::MeshRenderer>();
    auto* tip0 = Child(shards, "Tip0")->AddComponent<dn::MeshRenderer>();
    auto* other = Child(shards, "Clip0")->AddComponent<dn::MeshRenderer>();  // the pen has no "Clip"
    // A colour that neither pen part has, so a look copied here by mistake would show.
    other->SetColor({0.1f, 0.2f, 0.3f, 1.f});

    PlayerController::TakePenLook(*explosion, pen);
    EXPECT_EQ(body0->color(), body->color());
    EXPECT_EQ(body12->color(), body->color());
    // The tolerance is one step of an 8-bit value, so gloss may be rounded to 1/255.
    EXPECT_NEAR(body12->gloss(), 0.2f, 1.f / 255.f);
    EXPECT_EQ(tip0->color(), tip->color());
    EXPECT_NEAR(tip0->gloss(), 0.9f, 1.f / 255.f);
    EXPECT_EQ(other->color(), glm::vec4(0.1f, 0.2f, 0.3f, 1.f)) << "a shard of no part keeps its own look";
    PlayerController::TakePenLook(*explosion, nullptr);  // no pen: nothing to take, nothing breaks
}

}  // namespace
