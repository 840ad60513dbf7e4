/*
 * Steps one dimmer through a table of panel scales and active states, and checks the alpha it has
 * written to its image after each frame.
 */
#include "platform/ui/ModalDimmer.h"

#include <gtest/gtest.h>

#include "platform/World.h"
#include "tests/ui/UiTestWorld.h"

namespace {

class ModalDimmerTest : public dn::test::UiTestWorld {};

// The dim follows the panel's opening scale, and is gone while the panel is shut or inactive.
TEST_F(ModalDimmerTest, TheDimFollowsHowFarThePanelIsOpen) {
    dn::GameObject* panel = world->CreateObject("Panel");
    panel->transform().SetLocalScale(glm::vec3(0.f));
    dn::GameObject* dimObject = world->CreateObject("Dim");
    dn::Image* image = dimObject->AddComponent<dn::Image>();
    dn::ModalDimmer* dim = dimObject->AddComponent<dn::ModalDimmer>();
    dim->panel = panel;
    dim->image = image;
    // The alpha at full opening: scale 0.5 gives 0.5 * 0.6 = 0.3, and an overshoot to 1.2 counts
    // as 1, so it stays 0.6.
    dim->alpha = 0.6f;
    const struct {
        float scale;
        bool active;
        float alpha;
    } cases[] = {
        {0.f, true, 0.f}, {0.5f, true, 0.3f}, {1.f, true, 0.6f}, {1.2f, true, 0.6f}, {1.f, false, 0.f}};
    for (const auto& c : cases) {
        panel->transform().SetLocalScale(glm::vec3(c.scale));
        panel->SetActive(c.active);
        // The dimmer gets a frame to pick up the new scale and active state before its image is
        // read.
        world->Frame(1.f / 60.f);
        EXPECT_FLOAT_EQ(image->color.a, c.alpha) << "scale " << c.scale << (c.active ? "" : ", inactive");
    }
}

}  // namespace
