#pragma once
// A shot the camera rig can film from. The rig films from the live virtual camera: the active one with
// the highest priority, ties going to the one activated most recently.
//
// Body: with a follow target the camera sits at target position + followOffset (world space), each axis
// damped so that it covers 99 % of a gap in `damping` seconds (0 snaps). The camera keeps its own rotation
// rather than turning to the target: a pen falling straight down then stays framed while the mine walls
// slide by steadily, instead of the view tilting as the damped camera lags behind. Without a follow target
// the pose is the object's own transform.
//
// The rig moves the virtual camera's own object to the damped position, so it can be inspected like any
// other object; a camera that becomes live snaps to its target first, and the blend hides the jump.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace dn {

class VirtualCamera : public Component {
  public:
    ObjectRef follow;
    glm::vec3 followOffset{0.f, 0.f, -10.f};
    glm::vec3 damping{1.f, 1.f, 1.f};  // seconds covering 99 % of the gap, per world axis
    float fieldOfView = 60.f;          // vertical, degrees
    int priority = 10;

    // Order of the last activation (OnEnable); larger is more recent. 0 before the first.
    uint64_t activationOrder() const { return activationOrder_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class CameraRig;
    uint64_t activationOrder_ = 0;
    bool snapNext_ = true;  // the next body update jumps to the target instead of damping
};

}  // namespace dn
