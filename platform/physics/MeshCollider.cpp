#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/MeshFilter.h"
#include "platform/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace dn {
namespace {

// Entry distance of the ray into the box, or nothing when it misses within maxDistance.
bool RayHitsBox(const Aabb& box, glm::vec3 origin, glm::vec3 inverseDirection, float maxDistance) {
    float near = 0.f, far = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        float t0 = (box.min[axis] - origin[axis]) * inverseDirection[axis];
        float t1 = (box.max[axis] - origin[axis]) * inverseDirection[axis];
        if (t0 > t1) std::swap(t0, t1);
        // NaN from 0 × infinity (a ray in the box's plane) leaves the bounds as they were.
        if (t0 > near) near = t0;
        if (t1 < far) far = t1;
        if (near > far) return false;
    }
    return true;
}

}  // namespace

void MeshCollider::Awake() {
    if (mesh_) return;
    if (MeshFilter* filter = gameObject().GetComponent<MeshFilter>()) SetSharedMesh(filter->sharedMesh());
}

void MeshCollider::OnEnable() {
    if (PhysicsSystem* physics = PhysicsSystem::Of(world())) {
        physics->Register(*this);
        registered_ = true;
    }
}

void MeshCollider::OnDisable() {
    if (!registered_) return;
    if (PhysicsSystem* physics = PhysicsSystem::Of(world())) physics->Unregister(*this);
    registered_ = false;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    Bake();
}

void MeshCollider::Bake() {
    // Detached, the collider answers no ray; its copy stays, so attaching an unchanged mesh again (as the
    // deformer's updater does every 0.05 s) costs nothing and a changed one reuses the buffers.
    if (!mesh_) return;
    if (bakedId_ == mesh_->id() && bakedVersion_ == mesh_->version()) return;
    positions_.assign(mesh_->vertices().begin(), mesh_->vertices().end());
    // The triangles of a dented mesh stay the same; only a different mesh needs them copied.
    if (bakedId_ != mesh_->id() || triangles_.size() != mesh_->triangles().size())
        triangles_.assign(mesh_->triangles().begin(), mesh_->triangles().end());
    bakedId_ = mesh_->id();
    bakedVersion_ = mesh_->version();

    // A dent re-bakes the collider often and ray casts are rarer, so the chunk boxes wait for the next cast.
    chunksValid_ = false;
    bounds_ = {};
    if (positions_.empty()) return;
    bounds_ = {positions_[0], positions_[0]};
    for (const glm::vec3& p : positions_) {
        bounds_.min = glm::min(bounds_.min, p);
        bounds_.max = glm::max(bounds_.max, p);
    }
}

void MeshCollider::BuildChunks() const {
    chunks_.resize((triangles_.size() / 3 + kChunk - 1) / kChunk);
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        const std::size_t first = c * kChunk * 3, last = std::min(triangles_.size(), first + kChunk * 3);
        Aabb box{positions_[triangles_[first]], positions_[triangles_[first]]};
        for (std::size_t i = first + 1; i < last; ++i) {
            const glm::vec3& p = positions_[triangles_[i]];
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
        chunks_[c] = box;
    }
    chunksValid_ = true;
}

std::optional<ShapeHit> MeshCollider::Raycast(glm::vec3 origin, glm::vec3 unitDirection,
                                              float maxDistance) const {
    if (!mesh_ || triangles_.empty() || !(maxDistance >= 0.f)) return std::nullopt;
    const glm::mat4& toWorld = transform().localToWorld();
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 localOrigin(toLocal * glm::vec4(origin, 1.f));
    // Not normalised: the ray parameter then stays in world units through the object's scale.
    const glm::vec3 localDirection(toLocal * glm::vec4(unitDirection, 0.f));
    const glm::vec3 inverse = 1.f / localDirection;
    if (!RayHitsBox(bounds_, localOrigin, inverse, maxDistance)) return std::nullopt;
    if (!chunksValid_) BuildChunks();

    float best = std::isfinite(maxDistance) ? maxDistance : std::numeric_limits<float>::max();
    std::size_t bestTriangle = SIZE_MAX;
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        if (!RayHitsBox(chunks_[c], localOrigin, inverse, best)) continue;
        const std::size_t first = c * kChunk * 3, last = std::min(triangles_.size(), first + kChunk * 3);
        for (std::size_t i = first; i < last; i += 3) {
            // Möller–Trumbore, both faces.
            const glm::vec3& a = positions_[triangles_[i]];
            const glm::vec3 e1 = positions_[triangles_[i + 1]] - a;
            const glm::vec3 e2 = positions_[triangles_[i + 2]] - a;
            const glm::vec3 p = glm::cross(localDirection, e2);
            const float det = glm::dot(e1, p);
            if (std::abs(det) < 1e-12f) continue;
            const float inv = 1.f / det;
            const glm::vec3 s = localOrigin - a;
            const float u = glm::dot(s, p) * inv;
            if (u < 0.f || u > 1.f) continue;
            const glm::vec3 q = glm::cross(s, e1);
            const float v = glm::dot(localDirection, q) * inv;
            if (v < 0.f || u + v > 1.f) continue;
            const float t = glm::dot(e2, q) * inv;
            if (t >= 0.f && t < best) {
                best = t;
                bestTriangle = i;
            }
        }
    }
    if (bestTriangle == SIZE_MAX) return std::nullopt;
    const glm::vec3& a = positions_[triangles_[bestTriangle]];
    const glm::vec3 localNormal = glm::cross(positions_[triangles_[bestTriangle + 1]] - a,
                                             positions_[triangles_[bestTriangle + 2]] - a);
    glm::vec3 normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
    if (glm::dot(normal, unitDirection) > 0.f) normal = -normal;
    return ShapeHit{best, normal};
}

}  // namespace dn
