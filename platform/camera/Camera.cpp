#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/World.h"
#include "platform/ui/UISystem.h"

namespace dn {

Camera* Camera::Main(const World& world) {
    for (Camera* c : world.FindAllOfType<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

glm::mat4 CameraViewMatrix(glm::vec3 position, glm::quat rotation) {
    // The game's cameras look down +z; OpenGL's eye space looks down -z, so the view mirrors z.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(rotation);
    // A point 5 units ahead has z = 5 in the camera's frame; the mirror makes it -5, which is in
    // front in eye space.
    return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
}

glm::mat4 CameraPerspective(float fovDegrees, float aspect, float nearClip, float farClip) {
    const float nearPlane = std::max(nearClip, 1e-4f);
    const float farPlane = std::max(farClip, nearPlane * 1.001f);
    float fov = glm::radians(std::clamp(fovDegrees, 1.f, 179.f));
    // A screen narrower than the reference one opens the view upwards and downwards instead of cutting
    // its sides: a tall phone sees as much of the shaft's width and of a building site as any other.
    const float reference = kReferenceScreen.x / kReferenceScreen.y;
    if (aspect > 0.f && aspect < reference)
        fov = std::min(2.f * std::atan(std::tan(fov * 0.5f) * reference / aspect), glm::radians(179.f));
    return glm::perspective(fov, aspect, nearPlane, farPlane);
}

glm::mat4 Camera::ViewMatrix() const {
    return CameraViewMatrix(transform().position(), transform().rotation());
}

Rect Camera::ViewRect() const {
    const UISystem* ui = gameObject().world().GetSystem<UISystem>();
    return ui ? ui->screenArea().view : Rect{{0.f, 0.f}, kReferenceScreen};
}

glm::mat4 Camera::ProjectionMatrix() const {
    const Rect view = ViewRect();
    return CameraPerspective(fieldOfView, view.size.x / view.size.y, nearClip, farClip);
}

namespace {
glm::vec2 ToNdc(glm::vec2 refPx, const Rect& view) {
    const glm::vec2 t = (refPx - view.position) / view.size;
    return {t.x * 2.f - 1.f, 1.f - t.y * 2.f};
}
}  // namespace

CameraRay Camera::ScreenPointToRay(glm::vec2 refPx) const {
    const glm::vec2 ndc = ToNdc(refPx, ViewRect());
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.f, 1.f);
    const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.f, 1.f);
    const glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
    return {origin, glm::normalize(glm::vec3(farPoint) / farPoint.w - origin)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = ProjectionMatrix() * eye;
    const float depth = -eye.z;
    const Rect view = ViewRect();
    if (std::abs(clip.w) < 1e-6f) return {view.Center(), depth};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 t(ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f);
    return {view.position + t * view.size, depth};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 refPxAndDepth) const {
    // Scale the eye-space direction through the pixel so that its forward component equals the depth.
    const glm::vec2 ndc = ToNdc(glm::vec2(refPxAndDepth), ViewRect());
    const glm::vec4 eyeFar = glm::inverse(ProjectionMatrix()) * glm::vec4(ndc, 1.f, 1.f);
    const glm::vec3 dir = glm::vec3(eyeFar) / eyeFar.w;
    const glm::vec3 eye = dir * (refPxAndDepth.z / -dir.z);
    return glm::vec3(glm::inverse(ViewMatrix()) * glm::vec4(eye, 1.f));
}

}  // namespace dn
