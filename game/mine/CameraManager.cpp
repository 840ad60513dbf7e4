/*
 * Bus events only record a camera mode here, and a repeating timer turns that mode into which
 * camera object is active. Switching waits for the timer, so of several mode changes within one
 * period just the last is shown. The building handler also sets the purchase camera's follow
 * target before it selects that camera, so the target is in place when the camera comes up.
 */
#include "game/mine/CameraManager.h"

#include "game/core/EventManager.h"
#include "game/mine/GameManager.h"
#include "platform/camera/VirtualCamera.h"
#include "services/BVManager.h"

namespace deepnib {

namespace {
constexpr float kCamControlPeriod = 0.1f;

// From the second city on, the purchase camera follows the building the car has entered.
void FollowBuilding(const dn::ObjectRef& camera, const EventValue& building) {
    // Without a run controller the stage is unknown, so the follow target stays as it was, just as
    // it does in stage 1.
    GameManager* run = GameManager::Instance();
    if (!run || run->data->UpdateLevelCount == 1) return;
    dn::GameObject* cameraObject = camera.Get();
    if (!cameraObject) return;
    if (auto* virtualCamera = cameraObject->GetComponent<dn::VirtualCamera>())
        virtualCamera->follow = building.AsObject();
}
}  // namespace

void CameraManager::Start() {
    CamList.push_back(CMMining);
    CamList.push_back(CMCity);
    CamList.push_back(CMPurchaseLeft);
    CamList.push_back(CMPurchaseRight);
    CamList.push_back(CMCityTPS);
    InvokeRepeating(
        "CamControl", [this] { CamControl(); }, kCamControlPeriod, kCamControlPeriod);
}

void CameraManager::CamControl() {
    switch (cMCamEnum) {
        case CMCam::CMMining:
            CamUpdate(CMMining.Get());
            break;
        case CMCam::CMCity:
            CamUpdate(CMCity.Get());
            break;
        case CMCam::CMPurchaseRight:
            CamUpdate(CMPurchaseRight.Get());
            break;
        case CMCam::CMPurchaseLeft:
            CamUpdate(CMPurchaseLeft.Get());
            break;
        case CMCam::CMCityTPS:
            CamUpdate(CMCityTPS.Get());
            break;
    }
}

void CameraManager::CamUpdate(dn::GameObject* activeCam) {
    // Empty references are skipped, so a null activeCam matches no entry and every listed camera
    // is switched off.
    for (const dn::ObjectRef& ref : CamList)
        if (dn::GameObject* camera = ref.Get()) camera->SetActive(camera == activeCam);
}

void CameraManager::OnCityView() {
    cMCamEnum = CMCam::CMCity;
    kit::BVManager::AddCustomEvent(0, 1);
}

void CameraManager::OnMineView() {
    cMCamEnum = CMCam::CMMining;
    kit::BVManager::AddCustomEvent(1, 1);
}

void CameraManager::OnBuildingEnter(const EventValue& value, const EventValue& value2) {
    // Text other than the two sides leaves both the mode and the follow targets as they were.
    const std::string_view side = value.AsText();
    if (side == "RightSide") {
        FollowBuilding(CMPurchaseRight, value2);
        cMCamEnum = CMCam::CMPurchaseRight;
    } else if (side == "LeftSide") {
        FollowBuilding(CMPurchaseLeft, value2);
        cMCamEnum = CMCam::CMPurchaseLeft;
    }
}

void CameraManager::OnBuildingExit() {
    // The return is always to the city camera, whatever mode was set before the building was
    // entered.
    cMCamEnum = CMCam::CMCity;
}

bool CameraManager::InMine() {
    CameraManager* cameras = Instance();
    return cameras && cameras->cMCamEnum == CMCam::CMMining;
}

}  // namespace deepnib
