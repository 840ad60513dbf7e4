#pragma once
// A linked GL program. Needs a current GL context.

namespace dn {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure logs the program's name with the driver's message and returns false.
    // The defines (lines such as "#define OUTLINE\n") are put after each source's #version line, so one
    // source can give several programs that each carry only the work they need.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
               const char* defines = "");
    void Destroy();
    bool IsReady() const { return id_ != 0; }

    void Use() const;
    int Uniform(const char* name) const;  // -1 when the program has no such active uniform

  private:
    unsigned id_ = 0;
};

}  // namespace dn
