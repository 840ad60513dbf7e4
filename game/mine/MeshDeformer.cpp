/*
 * Awake copies the mesh's vertices into an array that serves as the working shape, and Deform
 * moves entries in that array and writes the whole of it back to the mesh. A routine renews the
 * collider at short intervals, so Deform need not do so on each call. Moved vertices are listed
 * once each, and DentDepth compares them with the positions kept from Awake.
 */
#include "game/mine/MeshDeformer.h"

#include <algorithm>

#include "game/mine/PlayerController.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/MeshFilter.h"
#include "platform/MeshRenderer.h"
#include "platform/physics/MeshCollider.h"

namespace deepnib {

void MeshDeformer::Awake() {
    dn::MeshFilter* filter = gameObject().GetComponent<dn::MeshFilter>();
    dn::MeshCollider* collider = gameObject().GetComponent<dn::MeshCollider>();
    // Returning here leaves meshFilter empty, so later calls to Deform do nothing and return 0,
    // and the collider routine is not started.
    if (!filter || !collider) {
        DN_ERROR(
            "MeshDeformer on \"%s\" needs a MeshFilter and a MeshCollider on the same object; it will not "
            "dent",
            gameObject().name().c_str());
        return;
    }
    meshFilter = filter;
    meshCollider = collider;
    vertices = filter->mesh().vertices();
    // Both arrays share one index per vertex, which DentDepth relies on when it subtracts them.
    initial_ = vertices;
    listed_.assign(vertices.size(), false);
    maxVert = int(vertices.size());
    StartCoroutine(MeshColliderUpdater());
    if (PlayerController* digger = FindObjectOfType<PlayerController>()) Pen = &digger->gameObject();
}

dn::Routine MeshDeformer::MeshColliderUpdater() {
    for (;;) {
        co_await dn::WaitForSeconds(0.05f);
        RefreshCollider();
    }
}

void MeshDeformer::RefreshCollider() {
    dn::MeshCollider* collider = meshCollider.Get();
    dn::MeshFilter* filter = meshFilter.Get();
    if (!collider || !filter) return;
    // The collider is given no mesh first, so that setting the same mesh again is a real change of
    // value.
    collider->SetSharedMesh(nullptr);
    collider->SetSharedMesh(filter->sharedMesh());
}

bool MeshDeformer::AddVert(int vert) {
    if (vert < 0) return false;
    // Indices past the end extend the flags. The flags also make the duplicate test a single
    // lookup instead of a search through collectableVert.
    if (std::size_t(vert) >= listed_.size()) listed_.resize(std::size_t(vert) + 1, false);
    if (listed_[std::size_t(vert)]) return false;
    listed_[std::size_t(vert)] = true;
    collectableVert.push_back(vert);
    return true;
}

int MeshDeformer::Deform(glm::vec3 point, float radius, float stepRadius, float strength, float stepStrength,
                         glm::vec3 direction) {
    dn::MeshFilter* filter = meshFilter.Get();
    if (!filter) return 0;
    dn::Mesh& mesh = filter->mesh();
    int count = 0;
    const glm::mat4& toWorld = transform().localToWorld();
    // Distance and push are worked out in world units, so the object's scale does not change the
    // size of a dent; the inverse brings the result back to the object's space.
    const glm::mat4 toLocal = glm::inverse(toWorld);
    if (radius > 0.f) {
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const glm::vec3 w(toWorld * glm::vec4(vertices[i], 1.f));
            // The distance is taken from the vertex as already dented, so repeated calls build on
            // the current shape.
            const float d = glm::distance(point, w);
            // Every ring bound stays below radius, so a vertex this far out is in none of them.
            if (!(d < radius)) continue;
            float total = 0.f;
            float s = strength;
            do {
                // The first bound is 0 and matches nothing. With rings of 0.05, strength -0.1 and
                // step -0.01, a vertex at 0.07 is caught by the bound 0.10 and moves by -0.08.
                // With radius 0.12 the last bound tried is 0.10, so a vertex at 0.11 stays put.
                // stepRadius must be above 0, or the loop would not end.
                if (d < total) {
                    vertices[i] = glm::vec3(toLocal * glm::vec4(w + direction * s, 1.f));
                    if (AddVert(int(i))) ++count;
                    break;
                }
                total += stepRadius;
                s -= stepStrength;
            } while (total < radius);
        }
    }
    if (recalculateNormals) mesh.RecalculateNormals();
    if (collisionDetection) RefreshCollider();
    // The collider takes up this shape at its next refresh.
    mesh.SetVertices(vertices);
    return count;
}

void MeshDeformer::PenPositionControl() {
    dn::GameObject* pen = Pen.Get();
    dn::MeshRenderer* renderer = gameObject().GetComponent<dn::MeshRenderer>();
    if (!pen || !renderer) return;
    // This measures between the two objects' origins, not their surfaces, so a large mesh can be
    // hidden while its edge is nearer than 10.
    const float distance = glm::distance(transform().position(), pen->transform().position());
    renderer->SetEnabled(distance <= 10.f);
}

float MeshDeformer::DentDepth() const {
    // The 3x3 part leaves out translation, which must not affect the difference of two positions.
    // Vertices not listed have not moved, so with an empty list the depth is 0.
    const glm::mat3 linear(transform().localToWorld());
    float deepest = 0.f;
    for (const std::int32_t i : collectableVert)
        deepest =
            std::max(deepest, glm::length(linear * (vertices[std::size_t(i)] - initial_[std::size_t(i)])));
    return deepest;
}

}  // namespace deepnib
