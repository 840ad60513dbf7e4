/*
 * Hands out a mesh built on first use and shared by shape and detail, and copies it when its
 * holder wants to write.
 */
#include "platform/MeshFilter.h"
#include "platform/ComponentRegistry.h"

#include <array>
#include <map>
#include <utility>

namespace dn {
namespace {

std::shared_ptr<Mesh> BuiltShape(GeneratedShape shape, int detail) {
    // One mesh per shape and detail for the whole run: many mounds cost one build until they are dented.
    static std::map<std::pair<GeneratedShape, int>, std::shared_ptr<Mesh>> built;
    auto& slot = built[{shape, detail}];
    if (!slot)
        slot = std::make_shared<Mesh>(shape == GeneratedShape::Grid ? BuildGrid(detail)
                                                                    : BuildIcosphere(detail));
    return slot;
}

}  // namespace

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() const {
    // Built only while mesh_ is empty, so changing shape or subdivisions afterwards has no effect
    // here.
    if (!mesh_) mesh_ = BuiltShape(shape, subdivisions);
    return mesh_;
}

Mesh& MeshFilter::mesh() {
    if (!owned_) {
        // The copy leaves the shared mesh untouched for its other holders, and has its own id, so
        // caches keep the two apart.
        mesh_ = std::make_shared<Mesh>(*sharedMesh());
        owned_ = true;
    }
    return *mesh_;
}

void MeshFilter::SetMesh(Mesh mesh) {
    mesh_ = std::make_shared<Mesh>(std::move(mesh));
    owned_ = true;
}

void FieldCodec<GeneratedShape>::Read(const Json& j, GeneratedShape& out, FieldContext&) {
    detail::ReadNamedEnum(j, out, std::array{"Icosphere", "Grid"}, "a generated shape");
}

}  // namespace dn
