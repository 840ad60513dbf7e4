/*
 * Ties type and field names to the camera components through pointers to members. The names are
 * separate string literals, so renaming a member leaves its registered name unchanged, and a new
 * member stays unknown to the registry until it is added here.
 */
#include "platform/camera/CameraComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"

namespace dn {

void RegisterCameraComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("vignette", &Camera::vignette)
        .Field("vignetteDepth", &Camera::vignetteDepth);
    // activationOrder_ and snapNext_ are left out because they are running state, written by
    // OnEnable and the rig.
    registry.Register<VirtualCamera>("VirtualCamera")
        .Field("follow", &VirtualCamera::follow)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("damping", &VirtualCamera::damping)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("priority", &VirtualCamera::priority);
    // The noise clock is likewise running state and is not registered.
    registry.Register<CameraNoise>("CameraNoise")
        .Field("amplitudeGain", &CameraNoise::amplitudeGain)
        .Field("frequencyGain", &CameraNoise::frequencyGain)
        .Field("positionAmplitude", &CameraNoise::positionAmplitude)
        .Field("rotationAmplitude", &CameraNoise::rotationAmplitude)
        .Field("frequency", &CameraNoise::frequency)
        .Field("layers", &CameraNoise::layers);
}

}  // namespace dn
