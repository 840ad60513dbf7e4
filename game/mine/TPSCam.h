#pragma once
// The city's camera button: toggles between the top view and the view from behind the car, and shows
// which one is on ("TOP" / "TPS" and an icon).
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"

namespace deepnib {

class TPSCam : public dn::Component {
  public:
    dn::Ref<dn::Text> CamStateText;  // the label of the button's child 0, taken when created
    dn::Ref<dn::Image> IconImage;
    std::vector<std::string> iconList;  // 0: top view, 1: view from behind the car

    void Awake() override;
    void CameraChangeButton();  // CMCity <-> CMCityTPS; any other mode stays
    void CamCheck();            // label and icon from the current mode
};

}  // namespace deepnib
