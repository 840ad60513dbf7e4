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
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    void Destroy();
    bool IsReady() const { return id_ != 0; }

    void Use() const;
    int Uniform(const char* name) const;  // -1 when the program has no such active uniform

  private:
    unsigned id_ = 0;
};

}  // namespace dn
