#pragma once
// The mine screen's city button: invisible (scale 0) until "CityButtonActive" is 1, and its pointing hand
// (child 2) gone once the city has been seen.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepnib {

class CityView : public dn::Component {
  public:
    dn::ObjectRef hand;  // child 2 of the button, taken when created

    void Awake() override;  // takes the hand, ActiveCheck now and every 0.1 s
    void ActiveCheck();     // scale 0 while the key is 0, scale 1 once it is 1; other values leave it
};

}  // namespace deepnib
