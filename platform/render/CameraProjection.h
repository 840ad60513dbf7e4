#pragma once
// The camera's matrices for one window size, shared by the renderer and by code that must agree with it:
// placing markers over world points, casting rays from the camera through a touch.

#include <optional>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"
#include "platform/render/ScreenCanvas.h"

namespace dn {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class CameraProjection {
  public:
    // The view fills the whole window (the canvas' window size), whatever the canvas scaling.
    CameraProjection(const RenderCamera& camera, const ScreenCanvas& canvas);

    // World to OpenGL eye space (right-handed, looking down -z), and eye space to clip space.
    const glm::mat4& GetView() const { return view_; }
    const glm::mat4& GetProjection() const { return projection_; }
    const glm::mat4& GetViewProjection() const { return viewProjection_; }

    // Where a world point shows, in window pixels or reference pixels; nothing when it is behind the camera.
    std::optional<glm::vec2> WorldToWindow(glm::vec3 world) const;
    std::optional<glm::vec2> WorldToReference(glm::vec3 world) const;
    // The ray from the camera through a point of the reference canvas, starting on the near plane.
    Ray ReferenceToRay(glm::vec2 reference) const;

  private:
    ScreenCanvas canvas_;
    glm::mat4 view_;
    glm::mat4 projection_;
    glm::mat4 viewProjection_;
};

}  // namespace dn
