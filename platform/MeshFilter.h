#pragma once
// Holds an object's mesh, built by code from `shape` ("Icosphere" with `subdivisions`, or "Grid" with that
// many cells a side). Objects with the same shape share one mesh until one of them asks for mesh(): then
// it gets a copy of its own, which it may change freely. A MeshRenderer whose mesh is "Custom" draws it.
#include <memory>

#include "platform/Component.h"
#include "platform/FieldCodec.h"
#include "platform/Mesh.h"

namespace dn {

enum class GeneratedShape : std::uint8_t { Icosphere, Grid };

class MeshFilter final : public Component {
  public:
    GeneratedShape shape = GeneratedShape::Icosphere;
    int subdivisions = 3;

    // The mesh as shared with others of the same shape; never null.
    std::shared_ptr<const Mesh> sharedMesh() const;
    // This object's own, writable copy; the first call makes it.
    Mesh& mesh();
    // Replaces the mesh with one built elsewhere; it becomes this object's own.
    void SetMesh(Mesh mesh);

  private:
    mutable std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

// Content names the shape: "Icosphere" or "Grid"; anything else stops the load.
template <>
struct FieldCodec<GeneratedShape> {
    static void Read(const Json& j, GeneratedShape& out, FieldContext&);
};

}  // namespace dn
