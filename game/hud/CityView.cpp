/*
 * Polls two saved keys ten times a second and sets the button's scale and its hand from them, so
 * whoever changes a key need not know this component.
 */
#include "game/hud/CityView.h"

#include <glm/glm.hpp>

#include "platform/KeyValueStore.h"
#include "platform/World.h"

namespace deepnib {

namespace {

constexpr float kCheckPeriod = 0.1f;
constexpr int kHandChild = 2;

}  // namespace

void CityView::Awake() {
    // Taken before the first ActiveCheck, which may already have to hide it.
    hand = gameObject().GetChild(kHandChild);
    ActiveCheck();
    InvokeRepeating(
        "ActiveCheck", [this] { ActiveCheck(); }, 0.f, kCheckPeriod);
}

void CityView::ActiveCheck() {
    const dn::KeyValueStore& prefs = world().prefs();
    switch (prefs.GetInt("CityButtonActive")) {
        case 0:
            transform().SetLocalScale(glm::vec3(0.f));
            break;
        case 1:
            transform().SetLocalScale(glm::vec3(1.f));
            // The hand is only ever switched off here; setting the key back does not bring it
            // back.
            if (prefs.GetInt("FirstCityView") == 1)
                if (dn::GameObject* h = hand.Get()) h->SetActive(false);
            break;
        default:
            break;
    }
}

}  // namespace deepnib
