#pragma once
// Drifts its object upwards at a steady speed for as long as it lives, so labels made one after another at
// the same spot (money pop-ups) rise apart instead of piling up.
#include "platform/Component.h"

namespace deepnib {

class FloatUp : public dn::Component {
  public:
    float speed = 0.8f;  // world units per second

    void Update() override;
};

}  // namespace deepnib
