#pragma once
// A tutorial arrow of the city. The run controller's references show and hide it during play; this
// component, on an arrow authored shown, sets it as its step stands when the scene loads: hidden before the
// step starts and once it is done, shown while it is under way (a relaunch mid-tutorial).
#include "platform/Component.h"

namespace deepnib {

enum class TutorialArrowEnum : int {
    Arrow1 = 0,  // points at the first building site; done once "FirstBuild" is 1
    Arrow2 = 1,  // points at the mine area; done once "FirstMineArea" is 1
};

class TutorialArrow : public dn::Component {
  public:
    TutorialArrowEnum tutorialArrowEnum = TutorialArrowEnum::Arrow1;

    void Awake() override;  // EnumCheck
    void EnumCheck();       // shows the arrow only while its step is under way
};

}  // namespace deepnib
