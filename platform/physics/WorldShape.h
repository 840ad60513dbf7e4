#pragma once
// Collider shapes, local and placed in the world, with the exact overlap and ray tests trigger physics needs.
// Needs glm only. Touching counts as overlapping: every test treats shapes as closed sets.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace dn {

// Where a collider's object sits: translate, then rotate, then scale, like an object transform.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A shape in its collider's own frame, before the pose applies. Stored once per collider, so it packs the
// sizes of all kinds into one vector; build it with Box, Sphere or Capsule rather than by hand.
struct ShapeDesc {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // box orientation inside the pose frame; unused otherwise
    glm::vec3 center{0.0f};
    glm::vec3 size{0.5f};  // box: half extents; sphere: x = radius; capsule: x = radius, y = height
    ShapeKind kind = ShapeKind::Box;
    uint8_t axis = 1;  // capsule axis: 0 = x, 1 = y, 2 = z

    static ShapeDesc Box(glm::vec3 center, glm::vec3 halfExtents,
                         glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));      // oriented box
    static ShapeDesc Sphere(glm::vec3 center, float radius);                           // ball
    static ShapeDesc Capsule(glm::vec3 center, float radius, float height, int axis);  // height end to end
    bool IsValid() const;  // finite, no negative size, capsule axis 0..2: what a world accepts
};

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// A shape placed by its pose, ready for the tests below.
// Scale: a box's half extent along each of its axes grows by the length of that axis after scaling, which is
// exact for uniform scale or a box turned by quarter turns in its pose frame (a skewed box cannot be a box);
// a sphere's radius grows by the largest scale; a capsule's radius by the larger scale across its axis and
// its height by the scale along it. Negative scales act as their magnitude.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f};  // box and sphere centre, capsule midpoint
    glm::mat3 axes{1.0f};    // box: world directions of its local axes, as columns
    glm::vec3 half{0.0f};    // box: half extents along axes
    glm::vec3 halfSegment{
        0.0f};            // capsule: core segment runs from center - halfSegment to center + halfSegment
    float radius = 0.0f;  // sphere and capsule
};

struct ShapeHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the ray
};

WorldShape MakeWorldShape(const ShapeDesc& shape, const Pose& pose);  // places a local shape
Aabb Bounds(const WorldShape& shape);                                 // tight axis-aligned bounds
glm::vec3 BoundsExtent(const WorldShape& shape);         // half the bounds' size: Bounds is centre -/+ this
inline bool Intersects(const Aabb& a, const Aabb& b);    // closed boxes share a point
bool Overlap(const WorldShape& a, const WorldShape& b);  // exact for every pair of kinds
// First entry point of a ray (unitDirection of length 1) within maxDistance. A ray that starts inside the
// shape does not hit it, so a trigger the caster stands in never hides what lies beyond.
std::optional<ShapeHit> RaycastShape(const WorldShape& shape, glm::vec3 origin, glm::vec3 unitDirection,
                                     float maxDistance);

// Inline and without branches: a broadphase runs it on every candidate its grid hands it, and with SSE it is
// two four-wide compares. Lanes [min.x min.y min.z max.x] and [min.z max.x max.y max.z] of each box are
// loaded whole; a NaN anywhere compares false, as in the scalar form.
inline bool Intersects(const Aabb& a, const Aabb& b) {
    static_assert(sizeof(Aabb) == 6 * sizeof(float), "the loads below read the six floats of a box");
#if defined(__SSE__)
    const __m128 aLow = _mm_loadu_ps(&a.min.x), aHigh = _mm_loadu_ps(&a.min.z);
    const __m128 bLow = _mm_loadu_ps(&b.min.x), bHigh = _mm_loadu_ps(&b.min.z);
    // a.min <= b.max in lanes 0..2; b.min <= a.max in lanes 1..3.
    const __m128 bMax = _mm_shuffle_ps(bHigh, bHigh, _MM_SHUFFLE(3, 3, 2, 1));
    const __m128 bMin = _mm_shuffle_ps(bLow, bLow, _MM_SHUFFLE(2, 1, 0, 0));
    const int lowOk = _mm_movemask_ps(_mm_cmple_ps(aLow, bMax));
    const int highOk = _mm_movemask_ps(_mm_cmple_ps(bMin, aHigh));
    return (lowOk & (highOk >> 1) & 7) == 7;
#else
    return int(a.min.x <= b.max.x) & int(b.min.x <= a.max.x) & int(a.min.y <= b.max.y) &
           int(b.min.y <= a.max.y) & int(a.min.z <= b.max.z) & int(b.min.z <= a.max.z);
#endif
}

}  // namespace dn
