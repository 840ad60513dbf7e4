#include "platform/camera/VirtualCamera.h"

#include "platform/World.h"
#include "platform/camera/CameraRig.h"

namespace dn {

namespace {
// Only the order matters, so one counter serves every World.
uint64_t activations = 0;
}  // namespace

void VirtualCamera::OnEnable() {
    activationOrder_ = ++activations;
    snapNext_ = true;
    if (CameraRig* rig = world().GetSystem<CameraRig>()) rig->Enlist(this);
}

void VirtualCamera::OnDisable() {
    if (CameraRig* rig = world().GetSystem<CameraRig>()) rig->Delist(this);
}

}  // namespace dn
