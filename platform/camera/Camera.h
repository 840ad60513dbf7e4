#pragma once
// The lens the game renders through. The active Camera on the object tagged "MainCamera" is the main one;
// the camera rig writes its pose and field of view every LateUpdate.
//
// Conventions shared with the renderer: a camera with the identity rotation looks along +z with +y up and
// +x to the right. Screen points are in the interface's reference pixels, origin top left, y down, over the
// window as the UI system lays it out (its screen area's view): a tall phone's window reaches above and
// below the 1080 x 1920 reference screen, and the lens is the window's, as the renderer's is. Without a UI
// system the window is the reference screen.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/ui/Rect.h"

namespace dn {

class World;

inline constexpr glm::vec2 kReferenceScreen{1080.f, 1920.f};

// World to OpenGL eye space (right-handed, looking down -z) for a camera at `position` turned by `rotation`.
// The renderer and the game's Camera both use it, so what is drawn and what a touch hits agree.
glm::mat4 CameraViewMatrix(glm::vec3 position, glm::quat rotation);
// Eye to clip space for a vertical field of view in degrees (clamped to 1 .. 179) on the reference screen's
// shape: a narrower screen keeps the reference screen's horizontal view and sees more above and below. The
// near plane is at least 1e-4 and the far plane always lies beyond it.
glm::mat4 CameraPerspective(float fovDegrees, float aspect, float nearClip, float farClip);

struct CameraRay {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
};

class Camera final : public Component {
  public:
    float fieldOfView = 60.f;  // vertical, degrees; clamped to 1 .. 179 when used
    float nearClip = 0.3f;
    float farClip = 1000.f;
    // Underground the screen's corners darken: by `vignette` (0..1) once the camera is `vignetteDepth`
    // below height 0, by a share of it on the way down, not at all above ground.
    float vignette = 0.f;
    float vignetteDepth = 40.f;

    // The first active Camera on an active object tagged "MainCamera"; nullptr (no log) when none.
    static Camera* Main(const World& world);

    // World to OpenGL eye space (right-handed, looking down -z) and eye to clip space for the window.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    // The window in reference pixels.
    Rect ViewRect() const;

    // The ray from the near plane through a reference-screen point.
    CameraRay ScreenPointToRay(glm::vec2 refPx) const;
    // x, y: where the point shows in reference pixels; z: its depth in front of the camera (negative behind,
    // and then x, y are mirrored as with any perspective projection).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The world point at reference pixel (x, y) and depth z in front of the camera; inverse of the above.
    glm::vec3 ScreenToWorldPoint(glm::vec3 refPxAndDepth) const;
};

}  // namespace dn
