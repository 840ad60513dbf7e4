/*
 * Links world space, window pixels and reference pixels for one camera. The constructor builds the
 * matrices once; later queries reuse them with the canvas kept alongside. Points go through clip
 * space to the window and then to the reference canvas, and touches take the same path backwards
 * into a ray.
 */
#include "platform/render/CameraProjection.h"

#include "platform/camera/Camera.h"

namespace dn {

CameraProjection::CameraProjection(const RenderCamera& camera, const ScreenCanvas& canvas) : canvas_(canvas) {
    view_ = CameraViewMatrix(camera.position, camera.rotation);
    const glm::vec2 window(canvas.GetWindowSize());
    projection_ =
        CameraPerspective(camera.fovDegrees, window.x / window.y, camera.nearPlane, camera.farPlane);
    viewProjection_ = projection_ * view_;
}

std::optional<glm::vec2> CameraProjection::WorldToWindow(glm::vec3 world) const {
    const glm::vec4 clip = viewProjection_ * glm::vec4(world, 1.0f);
    // Here w grows with depth in front of the eye; dividing by a zero or negative w would blow up
    // or mirror points from behind.
    if (clip.w <= 1e-6f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 window(canvas_.GetWindowSize());
    // Window y runs down while NDC y runs up: NDC (0, 0.5) in an 800x600 window gives (400, 150).
    return glm::vec2((ndc.x * 0.5f + 0.5f) * window.x, (0.5f - ndc.y * 0.5f) * window.y);
}

std::optional<glm::vec2> CameraProjection::WorldToReference(glm::vec3 world) const {
    const std::optional<glm::vec2> window = WorldToWindow(world);
    if (!window) return std::nullopt;
    return canvas_.ToReference(*window);
}

Ray CameraProjection::ReferenceToRay(glm::vec2 reference) const {
    const glm::vec2 window = canvas_.ToWindow(reference);
    const glm::vec2 size(canvas_.GetWindowSize());
    const glm::vec2 ndc(window.x / size.x * 2.0f - 1.0f, 1.0f - window.y / size.y * 2.0f);
    const glm::mat4 inverse = glm::inverse(viewProjection_);
    const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
    return {origin, glm::normalize(glm::vec3(farPoint) / farPoint.w - origin)};
}

}  // namespace dn
