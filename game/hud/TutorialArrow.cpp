/*
 * Awake checks the saved flag of the arrow's step and can only hide the object, so an unfinished
 * step leaves it as the scene set it.
 */
#include "game/hud/TutorialArrow.h"

#include "platform/World.h"

void TutorialArrow::Awake() {
    EnumCheck();
}

void TutorialArrow::EnumCheck() {
    const dn::KeyValueStore& prefs = world().prefs();
    switch (tutorialArrowEnum) {
        case TutorialArrowEnum::Arrow1:
            if (prefs.GetInt("FirstBuild") == 1) gameObject().SetActive(false);
            break;
        case TutorialArrowEnum::Arrow2:
            if (prefs.GetInt("FirstMineArea") == 1) gameObject().SetActive(false);
            break;
    }
}
