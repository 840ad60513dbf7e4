/*
 * Turns a reference-screen point into a world ray and casts it from the near plane, where that ray
 * starts, rather than from the camera's position.
 */
#include "platform/camera/CameraRaycast.h"

#include "platform/camera/Camera.h"

namespace dn {

std::optional<PhysicsHit> CameraRaycast(const PhysicsSystem& physics, const Camera& camera, glm::vec2 screenPoint,
                                        float maxDistance) {
    const CameraRay ray = camera.ScreenPointToRay(screenPoint);
    return physics.Raycast(ray.origin, ray.direction, maxDistance);
}

}  // namespace dn
