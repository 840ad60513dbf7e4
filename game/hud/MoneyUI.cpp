/*
 * Turns the coin icon's screen position into a world point for effects to fly to, and passes the
 * top-up on to the shared record.
 */
#include "game/hud/MoneyUI.h"

#include "platform/camera/Camera.h"
#include "platform/ui/RectTransform.h"

namespace deepnib {

void MoneyUI::Start() {
    mainCam = dn::Camera::Main(world());
}

glm::vec3 MoneyUI::GetIconPosition(glm::vec3 target) const {
    const dn::Camera* camera = mainCam.Get();
    const dn::RectTransform* icon = iconTransform.Get();
    if (!camera || !icon) return target;
    const glm::vec2 screen = icon->Center();
    // With the target at z 5 and the camera at z -10 the depth is 15.
    const float depth = target.z - camera->transform().position().z;
    return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

void MoneyUI::FullSource() {
    data->FullSource();
}

}  // namespace deepnib
