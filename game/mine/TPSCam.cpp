#include "game/mine/TPSCam.h"

#include "game/core/ListIndex.h"
#include "game/mine/CameraManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace deepnib {

void TPSCam::Awake() {
    dn::GameObject* label = gameObject().GetChild(0);
    CamStateText = label ? label->GetComponent<dn::Text>() : nullptr;
}

// This changes only the mode; the label and icon follow when CamCheck next runs.
void TPSCam::CameraChangeButton() {
    CameraManager* cameras = CameraManager::Instance();
    if (!cameras) return;
    if (cameras->cMCamEnum == CMCam::CMCity)
        cameras->cMCamEnum = CMCam::CMCityTPS;
    else if (cameras->cMCamEnum == CMCam::CMCityTPS)
        cameras->cMCamEnum = CMCam::CMCity;
}

void TPSCam::CamCheck() {
    CameraManager* cameras = CameraManager::Instance();
    const bool top = cameras && cameras->cMCamEnum == CMCam::CMCity;
    if (dn::Text* label = CamStateText.Get()) label->ShowKey(top ? "hud.cameraTop" : "hud.cameraBehind");
    if (dn::Image* icon = IconImage.Get()) {
        if (const std::string* sprite = ListAt(iconList, top ? 0 : 1)) icon->sprite = *sprite;
    }
}

}  // namespace deepnib
