#pragma once
// Shared set-up of the renderer tests: a headless video driver unless one is chosen, and helpers to
// look at captured frames.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Log.h"
#include "platform/render/Screenshot.h"
#include "tests/support/ScopedEnv.h"

namespace dn::test {

// The reason GL tests skip, for GTEST_SKIP.
inline constexpr const char* kNoGlContext =
    "no OpenGL 3.3 core context could be made (see the log above); set SDL_VIDEODRIVER=offscreen with "
    "LIBGL_ALWAYS_SOFTWARE=1, or run under xvfb-run -a";

// Pixels of the box [min, min + size) of a shot that satisfy a test.
int CountPixels(const Screenshot& shot, glm::ivec2 min, glm::ivec2 size,
                const std::function<bool(glm::u8vec4)>& test);
// Largest per-channel difference of two colours, alpha ignored.
int ColorDistance(glm::u8vec4 a, glm::u8vec4 b);

}  // namespace dn::test
