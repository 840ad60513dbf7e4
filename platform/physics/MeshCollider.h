#pragma once
// A solid collider shaped like a triangle mesh, for ray casts (a finger pointing at soft ground). It takes
// no part in trigger contacts. While enabled on an active object it is found by PhysicsSystem::Raycast.
//
// Attaching a mesh bakes a copy of its shape: positions, triangles and bounds. Later changes to the mesh
// reach the collider only when it is attached again, and attaching the mesh it already holds does nothing,
// so a caller refreshes it by detaching (null) and attaching again. With no mesh attached by the time it
// wakes, it takes its object's MeshFilter mesh.
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Mesh.h"
#include "platform/physics/WorldShape.h"

namespace dn {

class MeshCollider : public Component {
  public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);  // null detaches; see above
    const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
    // Of the baked shape, in the object's frame (those of the last mesh while detached; 0 before any).
    Aabb localBounds() const { return bounds_; }
    std::uint64_t bakedVersion() const { return bakedVersion_; }  // mesh version when last baked

    // Nearest triangle along the world-space ray (unitDirection of length 1) within maxDistance, either
    // side; the normal is the triangle's, turned to face the ray. Nothing while no mesh is attached.
    std::optional<ShapeHit> Raycast(glm::vec3 origin, glm::vec3 unitDirection, float maxDistance) const;

  private:
    static constexpr std::size_t kChunk = 32;  // triangles per bounding box tested before the triangles

    void Bake();
    void BuildChunks() const;  // the chunk boxes, made by the first ray cast after a bake

    std::shared_ptr<const Mesh> mesh_;
    std::vector<glm::vec3> positions_;
    std::vector<std::uint32_t> triangles_;
    mutable std::vector<Aabb> chunks_;
    mutable bool chunksValid_ = false;
    Aabb bounds_;
    std::uint64_t bakedId_ = 0;
    std::uint64_t bakedVersion_ = 0;
    bool registered_ = false;
};

}  // namespace dn
