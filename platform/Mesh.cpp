/*
 * Keeps a triangle mesh with per-vertex normals, and builds two ready shapes, a sphere and a flat
 * grid. SetGeometry checks and installs new triangles and computes their normals at once;
 * SetVertices only moves points, so RecalculateNormals has to follow if the normals are to match.
 * That method compares the positions with those it last used and sums again just the affected
 * vertices, through a table from vertex to triangles, or all of them when much has moved.
 */
#include "platform/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

namespace dn {
namespace {

// A sum of face normals made unit length; a vertex that no triangle gives a direction points up.
glm::vec3 Unit(glm::vec3 sum) {
    const float length = glm::length(sum);
    return length > 0.f ? sum / length : glm::vec3(0.f, 1.f, 0.f);
}

// Ids start at 1 and do not repeat within a run; relaxed order is enough because only the counter
// itself is shared.
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : vertices_(other.vertices_), normals_(other.normals_), triangles_(other.triangles_), id_(NextMeshId()) {}

// The target keeps its id and raises its version. The table is dropped because a mesh with equal
// counts may still join its vertices differently.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    triangles_ = other.triangles_;
    normalsFrom_.clear();  // the next normals are worked out in full
    adjacencyStart_.clear();
    ++version_;
    return *this;
}

bool Mesh::SetGeometry(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) return false;
    for (const std::uint32_t index : triangles)
        if (index >= vertices.size()) return false;
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // Sizes alone cannot reveal different triangles of the same count, so both are emptied to
    // force a full pass and a new table.
    normalsFrom_.clear();
    adjacencyStart_.clear();
    RecalculateNormals();
    return true;
}

bool Mesh::SetVertices(std::span<const glm::vec3> vertices) {
    if (vertices.size() != vertices_.size()) return false;
    std::copy(vertices.begin(), vertices.end(), vertices_.begin());
    ++version_;
    return true;
}

glm::vec3 Mesh::FaceNormal(std::uint32_t triangle) const {
    const std::uint32_t* t = &triangles_[std::size_t(triangle) * 3];
    const glm::vec3& a = vertices_[t[0]];
    // The cross product's length is twice the area, so big triangles weigh more.
    return glm::cross(vertices_[t[1]] - a, vertices_[t[2]] - a);
}

// Lists the triangles round each vertex in one flat array: those of v lie from adjacencyStart_[v]
// up to, but not including, adjacencyStart_[v + 1]. Counts go one slot ahead, so the running sum
// turns them into starts. Triangles (0,1,2) and (0,2,3) give starts 0, 2, 3, 5, 6 and the lists 0
// 1, 0, 0 1, 1.
void Mesh::BuildAdjacency() {
    const std::size_t n = vertices_.size();
    adjacencyStart_.assign(n + 1, 0);
    for (const std::uint32_t v : triangles_) ++adjacencyStart_[v + 1];
    for (std::size_t v = 0; v < n; ++v) adjacencyStart_[v + 1] += adjacencyStart_[v];
    adjacency_.resize(triangles_.size());
    // The next free slot of each vertex. Walking the corners upwards leaves every list in
    // ascending triangle order, which the partial sums rely on.
    std::vector<std::uint32_t> fill(adjacencyStart_.begin(), adjacencyStart_.end() - 1);
    for (std::size_t i = 0; i < triangles_.size(); ++i)
        adjacency_[fill[triangles_[i]]++] = std::uint32_t(i / 3);
    stamp_.assign(n, 0);
    pass_ = 0;
}

// Leaves plain sums in normals_; the caller still has to make them unit length.
void Mesh::AllNormals() {
    normals_.assign(vertices_.size(), glm::vec3(0.f));
    for (std::uint32_t t = 0; t < triangles_.size() / 3; ++t) {
        const glm::vec3 n = FaceNormal(t);
        for (int k = 0; k < 3; ++k) normals_[triangles_[std::size_t(t) * 3 + k]] += n;
    }
}

void Mesh::RecalculateNormals() {
    const std::size_t n = vertices_.size();
    const bool sameShape = normals_.size() == n && normalsFrom_.size() == n &&
                           adjacencyStart_.size() == n + 1 && adjacency_.size() == triangles_.size();
    marked_.clear();
    if (sameShape) {
        // A new pass number makes all old stamps stale without clearing them. When it wraps to 0
        // the stamps are cleared, or marks left from long ago could match again.
        if (++pass_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0u);
            pass_ = 1;
        }
        // Every vertex of every triangle round a moved vertex has a new sum.
        for (std::size_t v = 0; v < n && marked_.size() <= n / 4; ++v) {
            if (vertices_[v] == normalsFrom_[v]) continue;
            for (std::uint32_t k = adjacencyStart_[v]; k < adjacencyStart_[v + 1]; ++k) {
                const std::uint32_t* t = &triangles_[std::size_t(adjacency_[k]) * 3];
                for (int c = 0; c < 3; ++c) {
                    if (stamp_[t[c]] == pass_) continue;
                    stamp_[t[c]] = pass_;
                    marked_.push_back(t[c]);
                }
            }
        }
    }
    // Above a quarter of the vertices a full pass takes over, and the search above stops early.
    // With 12 vertices the limit is 3, so one moved corner of an icosahedron, which marks itself
    // and 5 neighbours, already leads here.
    if (!sameShape || marked_.size() > n / 4) {
        if (adjacencyStart_.size() != n + 1 || adjacency_.size() != triangles_.size()) BuildAdjacency();
        AllNormals();
        for (glm::vec3& normal : normals_) normal = Unit(normal);
    } else {
        for (const std::uint32_t v : marked_) {
            // The same additions in the same order as the full pass, which adds triangles in ascending order.
            glm::vec3 sum(0.f);
            for (std::uint32_t k = adjacencyStart_[v]; k < adjacencyStart_[v + 1]; ++k)
                sum += FaceNormal(adjacency_[k]);
            normals_[v] = Unit(sum);
        }
    }
    // Later calls find moved vertices by comparing with this copy, so it must match the positions
    // the normals came from.
    normalsFrom_ = vertices_;
    ++version_;
}

float Mesh::boundingRadius() const {
    float r2 = 0.f;
    for (const glm::vec3& v : vertices_) r2 = std::max(r2, glm::dot(v, v));
    return std::sqrt(r2);
}

Mesh BuildIcosphere(int subdivisions) {
    subdivisions = std::clamp(subdivisions, 0, 6);
    const float t = (1.f + std::sqrt(5.f)) * 0.5f;
    std::vector<glm::vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                     {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                     {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::uint32_t> faces = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                        4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                        6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (glm::vec3& p : points) p = glm::normalize(p);
    for (int level = 0; level < subdivisions; ++level) {
        // Each edge is split once, whichever of its two triangles reaches it first.
        std::unordered_map<std::uint64_t, std::uint32_t> middles;
        middles.reserve(faces.size());
        auto middle = [&](std::uint32_t a, std::uint32_t b) {
            // The smaller index goes in the high half, so edge 3-7 and edge 7-3 share one key and
            // one middle point.
            const std::uint64_t key = (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
            const auto [it, added] = middles.try_emplace(key, std::uint32_t(points.size()));
            if (added) points.push_back(glm::normalize(points[a] + points[b]));
            return it->second;
        };
        std::vector<std::uint32_t> next;
        next.reserve(faces.size() * 4);
        for (std::size_t f = 0; f < faces.size(); f += 3) {
            const std::uint32_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            // Three corner triangles and the centre one, each wound the same way as the face they
            // replace.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces = std::move(next);
    }
    // Scaled only now, because the splitting above pushes new points out to radius 1.
    for (glm::vec3& p : points) p *= 0.5f;
    Mesh mesh;
    mesh.SetGeometry(std::move(points), std::move(faces));
    return mesh;
}

Mesh BuildGrid(int cells) {
    cells = std::clamp(cells, 1, 255);
    const int side = cells + 1;
    std::vector<glm::vec3> points;
    points.reserve(std::size_t(side) * side);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            points.emplace_back(float(x) / float(cells) - 0.5f, 0.f, float(z) / float(cells) - 0.5f);
    std::vector<std::uint32_t> faces;
    faces.reserve(std::size_t(cells) * cells * 6);
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            // Corners of one cell, row by row: with 2 cells a side, the cell at x = 1, z = 1 has a
            // = 4, b = 5, c = 7 and d = 8.
            const std::uint32_t a = std::uint32_t(z * side + x), b = a + 1, c = a + std::uint32_t(side),
                                d = c + 1;
            // Seen from +y, a → c → b turns counter-clockwise.
            faces.insert(faces.end(), {a, c, b, b, c, d});
        }
    }
    Mesh mesh;
    mesh.SetGeometry(std::move(points), std::move(faces));
    return mesh;
}

}  // namespace dn
