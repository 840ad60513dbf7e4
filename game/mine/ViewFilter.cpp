#include "game/mine/ViewFilter.h"

#include <algorithm>

#include "game/mine/CameraManager.h"
#include "platform/GameObject.h"

namespace deepnib {

namespace {
constexpr float kFollowPeriod = 0.1f;
}  // namespace

void ViewFilter::Start() {
    Follow();
    InvokeRepeating(
        "Follow", [this] { Follow(); }, kFollowPeriod, kFollowPeriod);
}

void ViewFilter::Follow() {
    const CameraManager* cameras = CameraManager::Instance();
    const int mode = cameras ? int(cameras->cMCamEnum) : int(CMCam::CMMining);
    const int show = std::find(views.begin(), views.end(), mode) != views.end() ? 1 : 0;
    if (show == shown_) return;
    shown_ = show;
    for (int i = 0; i < gameObject().childCount(); ++i)
        if (dn::GameObject* child = gameObject().GetChild(i)) child->SetActive(show == 1);
}

}  // namespace deepnib
