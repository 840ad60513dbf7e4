#pragma once
// Buried treasure at a random sideways position: the digger passing through it gets a random lump sum
// once, a gold "$" label and a burst; it shrinks away and is remembered as found in DestroyedTreasures.
#include <glm/glm.hpp>

#include "game/core/GameData.h"
#include "platform/Component.h"

namespace deepnib {

class Treasure : public dn::Component {
  public:
    GameData* data = &GameData::Shared();
    float TreasureMoney = 0.f;  // drawn at start
    int minValue = 100;         // lowest reward
    int maxValue = 200;         // exclusive upper bound; equal bounds give minValue
    float minPosition = -1.f;   // range of world x
    float maxPosition = 1.f;

    void Start() override;  // reward, position, and removal when already found
    void OnTriggerEnter(dn::GameObject& other) override;

    void DolarTextSpawn(glm::vec4 textColor, float amount);  // the money label
};

}  // namespace deepnib
