#pragma once
// Owns the camera mode and keeps exactly one of the five virtual cameras active. The view events change the
// mode at once; the cameras follow at the next 0.1 s tick of CamControl. One per scene.
#include <vector>

#include "game/core/EventManager.h"
#include "game/core/EventValue.h"
#include "game/mine/CMCam.h"
#include "platform/InstanceManager.h"
#include "platform/Ref.h"

namespace deepnib {

class CameraManager : public dn::InstanceManager<CameraManager> {
  public:
    // True while the scene's camera manager shows the mine; false in the city views or without one.
    static bool InMine();

    CMCam cMCamEnum = CMCam::CMMining;
    dn::ObjectRef CMMining;
    dn::ObjectRef CMCity;
    dn::ObjectRef CMPurchaseRight;
    dn::ObjectRef CMPurchaseLeft;
    dn::ObjectRef CMCityTPS;
    std::vector<dn::ObjectRef> CamList;  // filled once at start

    void Start() override;  // fills CamList, CamControl every 0.1 s

    void CamControl();  // activates the camera of the current mode; nothing outside 0..4
    void CamUpdate(dn::GameObject* activeCam);  // activates activeCam, deactivates the rest of CamList

    void OnCityView();  // city camera; analytics custom event 0
    void OnMineView();  // mine camera; analytics custom event 1
    // "RightSide" or "LeftSide" and the object the purchase camera follows (from the second city on).
    void OnBuildingEnter(const EventValue& value, const EventValue& value2);
    void OnBuildingExit();

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&CameraManager::OnCityView> cityViewListener{this, GameEvent::OnCityView};
    EventSubscription<&CameraManager::OnMineView> mineViewListener{this, GameEvent::OnMineView};
    EventSubscription<&CameraManager::OnBuildingEnter> buildingEnterListener{this,
                                                                             GameEvent::OnBuildingEnter};
    EventSubscription<&CameraManager::OnBuildingExit> buildingExitListener{this, GameEvent::OnBuildingExit};
};

}  // namespace deepnib
