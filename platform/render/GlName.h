#pragma once
// Move-only owners of GL buffer and vertex-array names: each deletes its name when reset, reassigned or
// destroyed, so no list of names has to mirror what was made. A name converts to GLuint for GL calls.
// Reset them while the context is current; an empty one (name 0) touches no GL at all.
#include "platform/render/GlApi.h"

#include <utility>

namespace dn {

enum class GlKind { Buffer, VertexArray };

template <GlKind Kind>
class GlName {
  public:
    GlName() = default;
    static GlName Make() {
        GlName made;
        if constexpr (Kind == GlKind::Buffer)
            glGenBuffers(1, &made.name_);
        else
            glGenVertexArrays(1, &made.name_);
        return made;
    }
    ~GlName() { Reset(); }
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    operator GLuint() const { return name_; }  // NOLINT: used directly in GL calls
    void Reset() {
        if (name_ == 0) return;
        if constexpr (Kind == GlKind::Buffer)
            glDeleteBuffers(1, &name_);
        else
            glDeleteVertexArrays(1, &name_);
        name_ = 0;
    }

  private:
    GLuint name_ = 0;
};

using GlBuffer = GlName<GlKind::Buffer>;
using GlVertexArray = GlName<GlKind::VertexArray>;

}  // namespace dn
