#pragma once
// Shows its object's children only in some camera modes: the clouds over the surface belong to the views
// that look at the sky (the mine, the city from behind the car) and would hide the car, the sites and the
// stick in the views that look down on the city. It follows the mode at the camera manager's pace.
#include <vector>

#include "platform/Component.h"

namespace deepnib {

class ViewFilter : public dn::Component {
  public:
    std::vector<int> views;  // the CMCam values in which the children show

    void Start() override;  // follows the mode every 0.1 s

    void Follow();

  private:
    int shown_ = -1;  // whether the children show now: -1 before the first look
};

}  // namespace deepnib
