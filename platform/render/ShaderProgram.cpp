/*
 * Compiles a vertex and a fragment source, links them into one GL program and owns the program's
 * id. Build runs Compile once per stage, and id_ is set only after a successful link, so IsReady
 * stays false after a failure. A new Build drops the earlier program first, which means a failed
 * rebuild leaves no program at all.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/render/GlApi.h"

#include <cstring>
#include <string>

#include "platform/Log.h"

namespace dn {
namespace {

#ifdef __EMSCRIPTEN__
// GLSL ES 300 has the same language as our 330 sources once it is told the precision (high, as the desktop
// computes), so only the version line differs.
constexpr const char* kVersionLine =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
#endif

// The defines go straight after the source's first line, its #version.
GLuint Compile(const char* name, GLenum stage, const char* source, const char* defines) {
    const GLuint shader = glCreateShader(stage);
    const char* firstLineEnd = std::strchr(source, '\n');
    // Without a newline the whole source counts as its first line, and rest points at the
    // terminator, an empty string.
    const char* rest = firstLineEnd ? firstLineEnd + 1 : source + std::strlen(source);
#ifdef __EMSCRIPTEN__
    const char* parts[3] = {kVersionLine, defines, rest};
    const GLint lengths[3] = {-1, -1, -1};
#else
    const char* parts[3] = {source, defines, rest};
    // The first length counts the newline, so the defines start on a line of their own: "#version
    // 330 core\n" gives 18. A length of -1 tells GL the part ends at its terminator.
    const GLint lengths[3] = {static_cast<GLint>(rest - source), -1, -1};
#endif
    glShaderSource(shader, 3, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The driver's length includes the terminator and may be 0, so the buffer keeps at least one
    // zero byte to print.
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    DN_ERROR("render: the %s %s shader does not compile: %s", name,
             stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log.c_str());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    Destroy();
}

bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                          const char* defines) {
    Destroy();
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource, defines);
    // 0 stands for failure, so a broken vertex shader skips the fragment stage, and one test below
    // covers both.
    const GLuint fragment = vertex ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines) : 0;
    if (!fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program,
    // also when the link fails.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        DN_ERROR("render: the %s program does not link: %s", name, log.c_str());
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

void ShaderProgram::Destroy() {
    if (id_) glDeleteProgram(id_);
    // Clearing the id makes a second Destroy do nothing, as when the destructor follows an
    // explicit call.
    id_ = 0;
}

void ShaderProgram::Use() const {
    glUseProgram(id_);
}

int ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

}  // namespace dn
