#pragma once
// Ray casts through a point of the screen: the camera's ray (Camera::ScreenPointToRay) into the physics
// world. Here rather than in physics, so physics knows nothing of cameras.
#include <cmath>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/physics/PhysicsSystem.h"

namespace dn {

class Camera;

// The nearest enabled collider (or mesh collider) along the camera's ray through a reference-screen point,
// within maxDistance; as PhysicsSystem::Raycast.
std::optional<PhysicsHit> CameraRaycast(const PhysicsSystem& physics, const Camera& camera, glm::vec2 screenPoint,
                                        float maxDistance = INFINITY);

}  // namespace dn
