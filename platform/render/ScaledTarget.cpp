/*
 * Draws the scene into an offscreen framebuffer of its own size and then stretches that picture
 * over the window with a single triangle. Build comes first; each frame then goes through Begin,
 * the caller's scene drawing and Present. Begin records the framebuffer that was bound, and both
 * Resize and Present return to it. Present may follow only a Begin that returned true, because it
 * divides by the target's size, which is zero until a target has been made.
 */
#include "platform/render/ScaledTarget.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/render/RenderShaders.h"

namespace dn {

bool ScaledTarget::Build() {
    if (!stretch_.Build("stretch", shaders::kStretchVertex, shaders::kStretchFragment)) return false;
    source_ = stretch_.Uniform("uSource");
    glGenVertexArrays(1, &vao_);  // the triangle comes from gl_VertexID, but core GL draws with a bound one
    return true;
}

// Zeroing the handles makes a second call harmless, the destructor's included. Clearing the size
// forces the next Resize to allocate, and clearing the broken flag lets a rebuilt target be tried
// again.
void ScaledTarget::Destroy() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    framebuffer_ = color_ = depth_ = vao_ = 0;
    size_ = glm::ivec2(0);
    broken_ = false;
    stretch_.Destroy();
}

// For example, 1080 x 1920 at 0.25 gives 270 x 480, while a side of 1 would round to 0 and is
// raised to 1.
glm::ivec2 ScaledTarget::SizeFor(glm::ivec2 window, float scale) {
    const auto side = [scale](int pixels) {
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(pixels) * scale)));
    };
    return {side(window.x), side(window.y)};
}

bool ScaledTarget::Resize(glm::ivec2 size) {
    if (size == size_) return true;
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps the flag in step with the linear filters just set; Present changes them only when the
    // flag differs.
    nearest_ = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Rebinding before the status is looked at means failure also leaves the caller's framebuffer
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        DN_ERROR(
            "render: the scaled view's target of %d x %d is incomplete (status 0x%x); the view draws at "
            "full size",
            size.x, size.y, status);
        broken_ = true;
        return false;
    }
    size_ = size;
    return true;
}

bool ScaledTarget::Begin(glm::ivec2 window, float scale) {
    if (!stretch_.IsReady() || broken_) return false;
    // Must run before Resize, which binds its own framebuffer and then goes back to this one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
    const glm::ivec2 size = SizeFor(window, scale);
    if (!Resize(size)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size.x, size.y);
    return true;
}

void ScaledTarget::Present(glm::ivec2 window) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    glViewport(0, 0, window.x, window.y);
    // Where each target pixel covers a whole number of window pixels a side, the nearest one is exactly the
    // filtered one's centre and costs a software rasteriser much less.
    const bool whole = window.x % size_.x == 0 && window.y % size_.y == 0;
    // A 540 x 960 target in a 1080 x 1920 window divides evenly and samples nearest; 810 x 1440
    // leaves 270 over and stays linear.
    if (whole != nearest_) {
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, whole ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, whole ? GL_NEAREST : GL_LINEAR);
        nearest_ = whole;
    }
    // The scene may have left any of these on, and each could keep the triangle from replacing
    // every window pixel.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    stretch_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glUniform1i(source_, 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace dn
