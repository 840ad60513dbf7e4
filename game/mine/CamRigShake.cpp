/*
 * Turns a camera's noise on in ShakeCamera and off again in Update, with shakeTimer as the link
 * between them.
 */
#include "game/mine/CamRigShake.h"

#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"

namespace deepnib {

void CamRigShake::SetGain(float gain) {
    dn::VirtualCamera* camera = virtualCamera.Get();
    noiseComponent = camera ? camera->gameObject().GetComponent<dn::CameraNoise>() : nullptr;
    if (dn::CameraNoise* noise = noiseComponent.Get()) noise->amplitudeGain = gain;
}

void CamRigShake::ShakeCamera(float intensity, float time) {
    SetGain(intensity);
    shakeTimer = time;
}

void CamRigShake::Update() {
    // With this exit the gain is reset once, in the frame the timer runs out.
    if (shakeTimer <= 0.f) return;
    shakeTimer -= time().deltaTime;
    if (shakeTimer <= 0.f) SetGain(0.f);
}

}  // namespace deepnib
