/*
 * Converts between world space and reference-screen pixels. Two free functions build the view and
 * projection matrices from plain values; the Camera's methods feed them its transform and lens,
 * and the screen conversions go through those matrices. Nothing is cached, so each call sees the
 * current pose and lens.
 */
#include "platform/camera/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/World.h"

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
    // Equal planes would divide by zero in the projection, so near 1 with far 0.5 gives far 1.001.
    const float farPlane = std::max(farClip, nearPlane * 1.001f);
    const float fov = glm::radians(std::clamp(fovDegrees, 1.f, 179.f));
    return glm::perspective(fov, aspect, nearPlane, farPlane);
}

glm::mat4 Camera::ViewMatrix() const {
    return CameraViewMatrix(transform().position(), transform().rotation());
}

glm::mat4 Camera::ProjectionMatrix() const {
    return CameraPerspective(fieldOfView, kReferenceScreen.x / kReferenceScreen.y, nearClip, farClip);
}

namespace {
glm::vec2 ToNdc(glm::vec2 refPx) {
    // The top right pixel (1080, 0) becomes (1, 1); y flips because pixels count down and NDC
    // counts up.
    return {refPx.x / kReferenceScreen.x * 2.f - 1.f, 1.f - refPx.y / kReferenceScreen.y * 2.f};
}
}  // namespace

CameraRay Camera::ScreenPointToRay(glm::vec2 refPx) const {
    const glm::vec2 ndc = ToNdc(refPx);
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
    // clip.w equals the depth, so a point level with the camera has no projection; the screen
    // centre stands in for a division by almost zero.
    if (std::abs(clip.w) < 1e-6f) return {kReferenceScreen * 0.5f, depth};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * kReferenceScreen.x, (0.5f - ndc.y * 0.5f) * kReferenceScreen.y, depth};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 refPxAndDepth) const {
    // Scale the eye-space direction through the pixel so that its forward component equals the depth.
    const glm::vec2 ndc = ToNdc(glm::vec2(refPxAndDepth));
    const glm::vec4 eyeFar = glm::inverse(ProjectionMatrix()) * glm::vec4(ndc, 1.f, 1.f);
    const glm::vec3 dir = glm::vec3(eyeFar) / eyeFar.w;
    // dir.z is negative: with dir.z = -1000 and depth 10 the factor is 0.01, which puts the point
    // at eye z = -10.
    const glm::vec3 eye = dir * (refPxAndDepth.z / -dir.z);
    return glm::vec3(glm::inverse(ViewMatrix()) * glm::vec4(eye, 1.f));
}

}  // namespace dn
