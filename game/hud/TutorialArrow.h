#pragma once
// A tutorial arrow of the city. The run controller's references show and hide it during play; this
// component only keeps the arrow of a finished step hidden when the scene loads again.
#include "platform/Component.h"

enum class TutorialArrowEnum : int {
    Arrow1 = 0,  // points at the first building site; done once "FirstBuild" is 1
    Arrow2 = 1,  // points at the mine area; done once "FirstMineArea" is 1
};

class TutorialArrow : public dn::Component {
  public:
    TutorialArrowEnum tutorialArrowEnum = TutorialArrowEnum::Arrow1;

    void Awake() override;  // EnumCheck
    void EnumCheck();       // hides the arrow when its step is done
};
