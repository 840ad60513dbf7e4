#pragma once
// The money widget: knows where its coin icon sits on the screen, so effects can fly towards it, and offers
// the developers' top-up.
#include <glm/glm.hpp>

#include "game/core/GameData.h"
#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"

namespace deepnib {

class MoneyUI : public dn::Component {
  public:
    GameData* data = &GameData::Shared();
    dn::Ref<dn::RectTransform> iconTransform;  // the coin icon on the screen-space canvas
    dn::Ref<dn::Camera> mainCam;               // the main camera, taken at start

    void Start() override;

    // The world point drawn at the icon's screen position, at `target`'s depth along z from the camera.
    // `target` itself when there is no camera or icon.
    glm::vec3 GetIconPosition(glm::vec3 target) const;
    void FullSource();  // every material 10000, money 1000000, loot level 9
};

}  // namespace deepnib
