#pragma once
// Vertex data of the built-in meshes, sized as RenderFrame.h describes.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"

namespace dn {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 outward;  // mean normal of every vertex at this position: hard edges share it, so the
                        // outline hull pushed along it stays closed at corners
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles, counter-clockwise seen from outside (right-hand rule)
    float boundingRadius = 0.0f;         // farthest vertex from the origin
};

// Builds the mesh of a kind; smooth where the surface is round, hard-edged elsewhere.
MeshGeometry BuildMeshGeometry(MeshKind kind);

}  // namespace dn
