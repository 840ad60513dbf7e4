#pragma once
// What a scene object looks like, as plain data for the renderer: one built-in mesh (fitting the box
// [-0.5, 0.5]^3 before the object's transform) or, for "Custom", the mesh of the object's MeshFilter; its
// colour and whether it gets an outline. It has no
// per-frame cost; the renderer walks the live MeshRenderers when it draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/FieldCodec.h"

namespace dn {

enum class MeshShape : uint8_t { Cube, Sphere, Cylinder, Cone, Capsule, Plane, Prism, Custom };

// "Cube", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Prism" or "Custom"; false (out unchanged) for
// any other name.
bool MeshShapeFromName(std::string_view name, MeshShape& out);
const char* MeshShapeName(MeshShape shape);

// A share from 0 to 1, kept in a byte: the renderer's own precision, and a piece of the mine holds three of
// them. Content outside 0..1 stops the load.
class Share {
  public:
    Share() = default;
    explicit Share(float value)
        : byte_(static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 1.f) * 255.f))) {}
    operator float() const { return float(byte_) / 255.f; }

  private:
    uint8_t byte_ = 0;
};

class MeshRenderer final : public Component {
  public:
    MeshShape mesh = MeshShape::Cube;
    bool outline = false;
    // How the surface takes the light: a polished highlight, light of its own, a speckle over cube faces.
    Share gloss;
    Share glow;
    Share grain;
    glm::vec4 color{1.f};  // sRGB 0..1; alpha below 1 is drawn see-through
};

template <>
struct FieldCodec<Share> {
    static void Read(const Json& j, Share& out, FieldContext&);
};

// Content names the mesh by its name; anything else stops the load with the list of names.
template <>
struct FieldCodec<MeshShape> {
    static void Read(const Json& j, MeshShape& out, FieldContext&);
};

}  // namespace dn
