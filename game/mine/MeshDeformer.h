#pragma once
// Dents its object's mesh round a point: every vertex within `radius` of it is pushed along a direction by
// an amount that falls off in rings `stepRadius` wide. Needs a MeshFilter and a MeshCollider on the same
// object; it works on the object's own copy of the mesh and keeps the collider in step with it (every
// 0.05 s, and in every Deform when collisionDetection is set). Dents accumulate for the object's life and
// are not saved.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace deepnib {

class MeshDeformer : public dn::Component {
  public:
    bool recalculateNormals = true;
    bool collisionDetection = false;

    dn::Ref<dn::MeshFilter> meshFilter;
    dn::Ref<dn::MeshCollider> meshCollider;
    std::vector<glm::vec3> vertices;            // the mesh's vertices in the object's space, as dented
    std::vector<std::int32_t> collectableVert;  // every vertex moved at least once, in the order first moved
    int maxVert = 0;
    dn::Ref<dn::GameObject> Pen;

    void Awake() override;

    // Moves the vertices within `radius` of the world `point` along the world `direction`: the ring
    // k·stepRadius − stepRadius ≤ d < k·stepRadius (ring bounds summed in single precision) by
    // strength − k·stepStrength. Normals and collider are refreshed from the shape before this call, then
    // the vertices are written. Returns how many vertices moved for the first time.
    int Deform(glm::vec3 point, float radius, float stepRadius, float strength, float stepStrength,
               glm::vec3 direction);
    bool AddVert(int vert);     // lists vert once; true when it was new
    void PenPositionControl();  // shows the renderer only while the digger is within 10

    // The largest distance, in world units, of any vertex from where it started.
    float DentDepth() const;

  private:
    dn::Routine MeshColliderUpdater();
    void RefreshCollider();

    std::vector<glm::vec3> initial_;  // where each vertex started
    std::vector<bool> listed_;        // by vertex: in collectableVert
};

}  // namespace deepnib
