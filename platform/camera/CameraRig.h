#pragma once
// Films the scene from the live virtual camera (see VirtualCamera.h) through the main Camera. The app adds
// one to the World; each LateUpdate it picks the live camera, moves its body, adds its noise and writes the
// pose and field of view to the main Camera's object. When the live camera changes the view blends from
// where it was to the new camera over blendTime with 3t^2 - 2t^3 on position, rotation and lens.
//
// Time: game time (deltaTime), so the view holds still while the game is paused.
// Cost: per frame, a walk over the enabled virtual cameras plus the live one's pose; no allocation.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Ref.h"
#include "platform/WorldSystem.h"
#include "platform/camera/VirtualCamera.h"

namespace dn {

class Camera;

struct CameraPose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    float fieldOfView = 60.f;
};

class CameraRig : public WorldSystem {
  public:
    float blendTime = 2.f;  // seconds; 0 cuts

    VirtualCamera* LiveCamera() const { return live_.Get(); }     // nullptr when no virtual camera is enabled
    bool IsBlending() const { return blending_ && live_.Get(); }  // false once the live one is gone
    const CameraPose& pose() const { return output_; }            // what the main camera was last given

    // Called by VirtualCamera when enabled or disabled; safe to call twice.
    void Enlist(VirtualCamera* camera);
    void Delist(VirtualCamera* camera);

    void LateUpdate(World& world) override;
    void OnSceneUnloaded(World& world) override;

  private:
    VirtualCamera* PickLive();
    CameraPose Film(VirtualCamera& camera, float dt);

    std::vector<Ref<VirtualCamera>> cameras_;  // enabled virtual cameras
    Ref<VirtualCamera> live_;
    Ref<Camera> main_;
    CameraPose output_;
    CameraPose blendFrom_;
    float blendElapsed_ = 0.f;
    bool blending_ = false;
    bool hasOutput_ = false;
    bool warnedNoMain_ = false;
    bool scanned_ = false;  // enabled cameras that existed before the rig was added have been found
};

}  // namespace dn
