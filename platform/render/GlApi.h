#pragma once
// The GL the renderer draws with: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0 (WebGL2)
// in a browser. The renderer keeps to what both have; ShaderProgram turns the GLSL 330 sources into
// GLSL ES 300 (see there).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <emscripten/html5_webgl.h>
#else
#include <SDL2/SDL_video.h>
#include <epoxy/gl.h>
#endif

namespace dn {

// Whether a GL context is current on this thread, so GL calls have somewhere to go.
inline bool HasCurrentGlContext() {
#ifdef __EMSCRIPTEN__
    return emscripten_webgl_get_current_context() != 0;
#else
    return SDL_GL_GetCurrentContext() != nullptr;
#endif
}

}  // namespace dn
