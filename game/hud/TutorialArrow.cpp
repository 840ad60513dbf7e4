#include "game/hud/TutorialArrow.h"

#include "platform/KeyValueStore.h"
#include "platform/World.h"

namespace deepnib {

void TutorialArrow::Awake() {
    EnumCheck();
}

void TutorialArrow::EnumCheck() {
    const dn::KeyValueStore& prefs = world().prefs();
    // The arrows are authored shown, so this runs whenever the scene loads: each stays only while its
    // step is under way, as it was when the player left.
    switch (tutorialArrowEnum) {
        case TutorialArrowEnum::Arrow1:
            gameObject().SetActive(prefs.GetInt("FirstBuild") != 1 && prefs.GetInt("FirstCityView") == 1);
            break;
        case TutorialArrowEnum::Arrow2:
            gameObject().SetActive(prefs.GetInt("FirstMineArea") != 1 && prefs.GetInt("FirstBuild") == 1);
            break;
    }
}

}  // namespace deepnib
