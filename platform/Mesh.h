#pragma once
// A triangle mesh that code can build and change while the game runs: positions, normals and triangles in
// the owner's local space. Every change bumps `version`, so a renderer or collider that copied the mesh can
// tell it is stale without comparing data; `id` stays with the mesh (and is new for a copy), so caches can
// key on it. Main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace dn {

class Mesh {
  public:
    Mesh();
    Mesh(const Mesh& other);  // a copy is a new mesh: own id, version 1
    Mesh& operator=(const Mesh& other);

    // Replaces the triangles (three indices each, counter-clockwise seen from outside) and the positions.
    // Normals are recomputed. False (and the mesh unchanged) when an index is out of range or the count is
    // not a multiple of three.
    bool SetGeometry(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> triangles);
    // Overwrites the positions; the count must stay the same (false, unchanged, otherwise). Normals keep
    // their values until RecalculateNormals.
    bool SetVertices(std::span<const glm::vec3> vertices);
    // Area-weighted mean of the normals of the triangles round each vertex, from the current positions.
    // Only the vertices round those that moved since the last call are summed again, in the same order as
    // a full pass, so the result is the same to the bit and a small dent costs little on a big mesh.
    void RecalculateNormals();

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    std::size_t vertexCount() const { return vertices_.size(); }
    float boundingRadius() const;  // farthest vertex from the origin

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

  private:
    void AllNormals();
    glm::vec3 FaceNormal(std::uint32_t triangle) const;  // twice the area, along the outward normal
    void BuildAdjacency();

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<std::uint32_t> triangles_;
    // The positions the normals were last computed from, and each vertex's triangles in ascending order.
    std::vector<glm::vec3> normalsFrom_;
    std::vector<std::uint32_t> adjacencyStart_;
    std::vector<std::uint32_t> adjacency_;
    std::vector<std::uint32_t> stamp_;  // scratch: the pass that last marked each vertex
    std::vector<std::uint32_t> marked_;
    std::uint32_t pass_ = 0;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

// A sphere of diameter 1 round the origin: an icosahedron whose faces are split in four `subdivisions`
// times, new points pushed out to the sphere, every vertex shared by its triangles (10 × 4^n + 2 of them:
// 2,562 at 4, 10,242 at 5). Subdivisions are clamped to 0..6.
Mesh BuildIcosphere(int subdivisions);
// A flat 1 × 1 square in xz round the origin, facing +y, of cells × cells quads ((cells + 1)² vertices).
// Cells are clamped to 1..255.
Mesh BuildGrid(int cells);

}  // namespace dn
