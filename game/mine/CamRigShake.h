#pragma once
// Shakes a virtual camera for a while by setting its noise gain; a new shake replaces the running one.
#include "platform/Fwd.h"
#include "platform/InstanceManager.h"
#include "platform/Ref.h"

namespace deepnib {

class CamRigShake : public dn::InstanceManager<CamRigShake> {
  public:
    dn::Ref<dn::VirtualCamera> virtualCamera;
    dn::Ref<dn::CameraNoise> noiseComponent;  // looked up again on every shake
    float shakeTimer = 0.f;

    // Noise gain `intensity` for `time` seconds, then 0. A time of 0 or less never resets the gain.
    void ShakeCamera(float intensity, float time);
    void Update() override;  // counts the shake down

  private:
    void SetGain(float gain);
};

}  // namespace deepnib
