/*
 * On each pen event, aims the virtual camera on its own object at the pen in use, with pen index
 * and pen list read through the run controller found in Awake.
 */
#include "game/mine/CamRigControl.h"

#include "game/core/EventManager.h"
#include "game/mine/GameManager.h"
#include "platform/Log.h"
#include "platform/camera/VirtualCamera.h"

namespace deepnib {

void CamRigControl::Awake() {
    manager = FindObjectOfType<GameManager>();
}

void CamRigControl::OnPenPropertiesUpdate() {
    GameManager* run = manager.Get();
    auto* camera = gameObject().GetComponent<dn::VirtualCamera>();
    if (!run || !camera) return;
    const int penIndex = run->data->PenIndex();
    const int group = GameManager::PenGroupOf(penIndex, run->PenCount());
    const float* y = ListAt(offsetAmountY, group);
    const float* z = ListAt(offsetAmount, group);
    // Height and depth change together or not at all.
    if (!y || !z) {
        DN_WARN("CamRigControl on \"%s\": no camera offset for pen group %d; the offset stays",
                gameObject().name().c_str(), group);
    } else {
        camera->followOffset.y = *y;
        camera->followOffset.z = *z;
    }
    // Runs even when the offsets were missing, so the new pen is still followed.
    if (const dn::ObjectRef* pen = ListAt(run->allPens, penIndex)) camera->follow = *pen;
}

}  // namespace deepnib
