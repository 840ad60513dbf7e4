#include "tests/render/RenderTestSupport.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace dn::test {

int CountPixels(const Screenshot& shot, glm::ivec2 min, glm::ivec2 size,
                const std::function<bool(glm::u8vec4)>& test) {
    int count = 0;
    for (int y = min.y; y < min.y + size.y; ++y) {
        for (int x = min.x; x < min.x + size.x; ++x) count += test(shot.GetPixel(x, y)) ? 1 : 0;
    }
    return count;
}

int ColorDistance(glm::u8vec4 a, glm::u8vec4 b) {
    const glm::ivec3 d = glm::abs(glm::ivec3(a) - glm::ivec3(b));
    return std::max({d.x, d.y, d.z});
}

namespace {

// Headless by default: CI has no display. A driver chosen by the caller (xvfb-run with x11) wins.
// Mesa's software driver leaks a little on every context it tears down; keeping the GL library loaded
// for the whole run lets those reports name the driver so the suppressions below can recognise them.
class HeadlessVideo : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
};

const auto* const kHeadlessVideo = ::testing::AddGlobalTestEnvironment(new HeadlessVideo);

}  // namespace
}  // namespace dn::test

// Leaks inside Mesa's drivers, and in the D-Bus client SDL starts under X11, are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libglapi.so\nleak:libLLVM\n"
           "leak:libdbus-1.so\n";
}
