#include "platform/ui/PrefSwitch.h"

#include <gtest/gtest.h>

#include "platform/KeyValueStore.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/ui/UiTestWorld.h"

namespace {

using dn::PrefSwitch;

class PrefSwitchTest : public dn::test::UiTestWorld {
  protected:
    PrefSwitch* Make(const char* key) {
        // Built inactive, so the switch wakes with its fields set, as a loaded one does.
        dn::GameObject* object = world->CreateObject("Switch");
        object->SetActive(false);
        dn::Image* track = object->AddComponent<dn::Image>();
        dn::GameObject* knobObject = world->CreateObject("Knob", object);
        dn::RectTransform* knob = knobObject->AddComponent<dn::RectTransform>();
        knob->anchoredPosition = {10.f, 0.f};
        PrefSwitch* s = object->AddComponent<PrefSwitch>();
        s->key = key;
        s->track = track;
        s->knob = knob;
        s->knobTravel = 80.f;
        this->track = track;
        this->knob = knob;
        object->SetActive(true);
        return s;
    }
    dn::Image* track = nullptr;
    dn::RectTransform* knob = nullptr;
};

// On while the key reads 0 or is absent, as the kit reads "Haptic": the knob right and the track lit.
TEST_F(PrefSwitchTest, ItShowsTheStoredSettingAndTogglesIt) {
    PrefSwitch* s = Make("Sound");
    world->Frame(1.f / 60.f);
    EXPECT_TRUE(s->IsOn());
    EXPECT_EQ(track->color, s->onColor);
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(90.f, 0.f));

    s->Toggle();
    EXPECT_EQ(world->prefs().GetInt("Sound"), 1);
    EXPECT_EQ(track->color, s->offColor) << "the switch shows the change at once";
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(10.f, 0.f));

    s->Toggle();
    EXPECT_EQ(world->prefs().GetInt("Sound"), 0);
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(90.f, 0.f));

    world->prefs().SetInt("Sound", 1);  // changed elsewhere, as the kit's own button does for "Haptic"
    world->Frame(1.f / 60.f);
    EXPECT_EQ(track->color, s->offColor);
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(10.f, 0.f));
}

}  // namespace
