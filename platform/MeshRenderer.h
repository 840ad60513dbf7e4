#pragma once
// What a scene object looks like, as plain data for the renderer: one built-in mesh (fitting the box
// [-0.5, 0.5]^3 before the object's transform) or, for "Custom", the mesh of the object's MeshFilter; its
// colour and whether it gets an outline. It has no
// per-frame cost; the renderer walks the live MeshRenderers when it draws.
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

// A share from 0 to 1; content outside that range stops the load.
struct Share {
    float value = 0.f;
    operator float() const { return value; }
};

class MeshRenderer final : public Component {
  public:
    MeshShape mesh = MeshShape::Cube;
    glm::vec4 color{1.f};  // sRGB 0..1; alpha below 1 is drawn see-through
    bool outline = false;
    // How the surface takes the light, each 0..1: a polished highlight, light of its own, a speckle over
    // cube faces.
    Share gloss;
    Share glow;
    Share grain;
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
