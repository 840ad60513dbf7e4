#include "platform/render/MeshGeometry.h"

#include <cmath>
#include <numbers>

namespace dn {
namespace {

constexpr int kSegments = 32;  // round the circumference
constexpr int kRings = 16;     // pole to pole on a sphere
constexpr float kPi = std::numbers::pi_v<float>;

class Builder {
  public:
    std::uint16_t Vertex(glm::vec3 position, glm::vec3 normal) {
        geometry_.vertices.push_back({position, glm::normalize(normal), glm::vec3(0.0f)});
        return static_cast<std::uint16_t>(geometry_.vertices.size() - 1);
    }

    // Winds the triangle to agree with its vertices' normals, so every face looks outwards; drops slivers
    // of no area (the poles of a sphere).
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const auto& v = geometry_.vertices;
        const glm::vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (glm::dot(face, face) < 1e-12f) return;
        if (glm::dot(face, v[a].normal + v[b].normal + v[c].normal) < 0.0f) std::swap(b, c);
        geometry_.indices.insert(geometry_.indices.end(), {a, b, c});
    }

    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat disc at height y, facing up or down, of `segments` sides.
    void Disc(float y, float radius, bool up, int segments = kSegments) {
        const glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
        const std::uint16_t centre = Vertex({0.0f, y, 0.0f}, normal);
        for (int i = 0; i < segments; ++i) {
            const std::uint16_t a = Vertex(Ring(i, radius, y, segments), normal);
            const std::uint16_t b = Vertex(Ring(i + 1, radius, y, segments), normal);
            Triangle(centre, a, b);
        }
    }

    static glm::vec3 Ring(int i, float radius, float y, int segments = kSegments) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        return {std::cos(angle) * radius, y, std::sin(angle) * radius};
    }

    // Rows of a surface of revolution: each row a height and radius with the normal's up component.
    void Lathe(const std::vector<glm::vec3>& rows) {
        const auto first = static_cast<std::uint16_t>(geometry_.vertices.size());
        for (const glm::vec3& row : rows) {
            for (int i = 0; i <= kSegments; ++i) {
                const glm::vec3 around = Ring(i, 1.0f, 0.0f);
                const glm::vec3 position = around * row.y + glm::vec3(0.0f, row.x, 0.0f);
                const float outward = std::sqrt(std::max(1.0f - row.z * row.z, 0.0f));
                Vertex(position, around * outward + glm::vec3(0.0f, row.z, 0.0f));
            }
        }
        const int stride = kSegments + 1;
        for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
            for (int i = 0; i < kSegments; ++i) {
                const auto a = static_cast<std::uint16_t>(first + r * stride + i);
                Quad(a, a + 1, a + 1 + stride, a + stride);
            }
        }
    }

    MeshGeometry Finish() {
        auto& vertices = geometry_.vertices;
        for (MeshVertex& v : vertices) {
            geometry_.boundingRadius = std::max(geometry_.boundingRadius, glm::length(v.position));
            glm::vec3 sum(0.0f);
            for (const MeshVertex& other : vertices) {
                if (glm::all(glm::lessThan(glm::abs(other.position - v.position), glm::vec3(1e-5f))))
                    sum += other.normal;
            }
            v.outward = glm::dot(sum, sum) > 1e-10f ? glm::normalize(sum) : v.normal;
        }
        return std::move(geometry_);
    }

  private:
    MeshGeometry geometry_;
};

void Cube(Builder& b) {
    // Each face: its normal and two edges whose cross product is that normal.
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const glm::vec3 faces[6][3] = {{x, y, z}, {-x, z, y}, {y, z, x}, {-y, x, z}, {z, x, y}, {-z, y, x}};
    for (const auto& [n, u, v] : faces) {
        const glm::vec3 c = n * 0.5f;
        b.Quad(b.Vertex(c - 0.5f * u - 0.5f * v, n), b.Vertex(c + 0.5f * u - 0.5f * v, n),
               b.Vertex(c + 0.5f * u + 0.5f * v, n), b.Vertex(c - 0.5f * u + 0.5f * v, n));
    }
}

// A row of a sphere of the given radius centred at height centre, at the polar angle from its bottom pole.
glm::vec3 SphereRow(float radius, float centre, float polar) {
    return {centre - std::cos(polar) * radius, std::sin(polar) * radius, -std::cos(polar)};
}

}  // namespace

MeshGeometry BuildMeshGeometry(MeshKind kind) {
    Builder b;
    switch (kind) {
        case MeshKind::Cube:
            Cube(b);
            break;
        case MeshKind::Sphere: {
            std::vector<glm::vec3> rows;
            for (int r = 0; r <= kRings; ++r) rows.push_back(SphereRow(0.5f, 0.0f, kPi * r / kRings));
            b.Lathe(rows);
            break;
        }
        case MeshKind::Cylinder:
            b.Lathe({{-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}});
            b.Disc(0.5f, 0.5f, true);
            b.Disc(-0.5f, 0.5f, false);
            break;
        case MeshKind::Cone: {
            // The side's normal leans up by the slope: radius 0.5 over height 1.
            const float up = 0.5f / std::sqrt(1.25f);
            b.Lathe({{-0.5f, 0.5f, up}, {0.5f, 0.0f, up}});
            b.Disc(-0.5f, 0.5f, false);
            break;
        }
        case MeshKind::Capsule: {
            // Two half spheres; the band between their equators is the straight part.
            std::vector<glm::vec3> rows;
            for (int r = 0; r <= kRings / 2; ++r) rows.push_back(SphereRow(0.25f, -0.25f, kPi * r / kRings));
            for (int r = kRings / 2; r <= kRings; ++r)
                rows.push_back(SphereRow(0.25f, 0.25f, kPi * r / kRings));
            b.Lathe(rows);
            break;
        }
        case MeshKind::Prism: {
            // Six flat sides, each with its own normal so the edges stay sharp, and two flat ends.
            constexpr int kSides = 6;
            for (int i = 0; i < kSides; ++i) {
                const glm::vec3 n = glm::normalize(Builder::Ring(i, 1.0f, 0.0f, kSides) +
                                                   Builder::Ring(i + 1, 1.0f, 0.0f, kSides));
                b.Quad(b.Vertex(Builder::Ring(i, 0.5f, -0.5f, kSides), n),
                       b.Vertex(Builder::Ring(i + 1, 0.5f, -0.5f, kSides), n),
                       b.Vertex(Builder::Ring(i + 1, 0.5f, 0.5f, kSides), n),
                       b.Vertex(Builder::Ring(i, 0.5f, 0.5f, kSides), n));
            }
            b.Disc(0.5f, 0.5f, true, kSides);
            b.Disc(-0.5f, 0.5f, false, kSides);
            break;
        }
        case MeshKind::Plane: {
            const glm::vec3 n(0, 1, 0);
            b.Quad(b.Vertex({-0.5f, 0, -0.5f}, n), b.Vertex({0.5f, 0, -0.5f}, n),
                   b.Vertex({0.5f, 0, 0.5f}, n), b.Vertex({-0.5f, 0, 0.5f}, n));
            break;
        }
    }
    return b.Finish();
}

}  // namespace dn
