#include "game/mine/HeatGlow.h"

#include <gtest/gtest.h>

#include "platform/MeshRenderer.h"
#include "platform/World.h"
#include "tests/support/TempDir.h"

using namespace deepnib;

namespace {

// The tip keeps its own colour while cool, warms to orange from a third of the heat on and is white-hot
// when the bar is full.
TEST(HeatGlowTest, TheTipWarmsFromItsOwnColourToWhiteHot) {
    dn::test::TempDir folder{"dn_heat_glow"};
    dn::World world({folder.path(), folder.path(), 1, false});
    dn::GameObject* tip = world.CreateObject("Tip");
    tip->SetActive(false);
    tip->AddComponent<dn::MeshRenderer>()->SetColor({0.85f, 0.82f, 0.75f, 1.f});
    const HeatGlow* glow = tip->AddComponent<HeatGlow>();
    tip->SetActive(true);
    const glm::vec4 cool{0.85f, 0.82f, 0.75f, 1.f};
    EXPECT_EQ(glow->ColorAt(0.f), cool);
    EXPECT_EQ(glow->ColorAt(glow->from), cool);
    EXPECT_EQ(glow->ColorAt(glow->white), glow->hot);
    EXPECT_EQ(glow->ColorAt(1.f), glow->whiteHot);
    const glm::vec4 between = glow->ColorAt((glow->from + glow->white) / 2);
    EXPECT_LT(between.b, cool.b) << "warming takes the blue out";
    EXPECT_GT(between.b, glow->hot.b);

    world.Frame(1.f / 60.f);  // no heat bar in this scene: the tip is cool
    EXPECT_EQ(tip->GetComponent<dn::MeshRenderer>()->color(), cool);
}

}  // namespace
