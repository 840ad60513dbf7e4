#pragma once
// An offscreen colour and depth target a share of the window's size, for drawing the 3D view at fewer
// pixels than the screen has, and the pass that stretches it over the window (filtered) before the
// interface is drawn on top at full resolution. Needs a current GL context; Destroy frees it.
#include <glm/glm.hpp>

#include "platform/render/GlApi.h"
#include "platform/render/ShaderProgram.h"

namespace dn {

class ScaledTarget {
  public:
    ScaledTarget() = default;
    ~ScaledTarget() { Destroy(); }
    ScaledTarget(const ScaledTarget&) = delete;
    ScaledTarget& operator=(const ScaledTarget&) = delete;

    bool Build();  // the stretch program; false (and logged) when it does not compile
    void Destroy();

    // The pixels the view gets at `scale` of `window`: each side rounded, at least 1.
    static glm::ivec2 SizeFor(glm::ivec2 window, float scale);

    // Binds the target at SizeFor(window, scale), remaking it only when that size changes, and sets the
    // viewport to it. Returns false, leaving the window's framebuffer bound, when the target cannot be
    // made (the caller then draws at full size).
    bool Begin(glm::ivec2 window, float scale);
    // Binds the framebuffer that was bound at Begin and covers `window` with the target's colour. Leaves
    // depth testing and blending off.
    void Present(glm::ivec2 window);

  private:
    bool Resize(glm::ivec2 size);

    ShaderProgram stretch_;
    int source_ = -1;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0, vao_ = 0;
    GLint previous_ = 0;
    glm::ivec2 size_{0};
    bool nearest_ = false;  // the colour is sampled unfiltered
    bool broken_ = false;   // the driver refused the target once; not asked again
};

}  // namespace dn
