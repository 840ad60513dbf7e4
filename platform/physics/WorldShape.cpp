/*
 * Turns shapes described in an object's own frame into world-space shapes, then answers overlap,
 * bounding-box and ray questions about them. A ShapeDesc is checked by IsValid and combined with a
 * pose by MakeWorldShape; the resulting WorldShape carries its placement and scale, so the queries
 * need no pose. Overlap and RaycastShape pick a routine by shape kind, and these rest on a few
 * shared distance helpers. Boxes are handled by moving the other shape or the ray into the box's
 * frame, capsules as a core segment with a radius. Nothing is kept between calls.
 */
#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dn {
namespace {

// Added to the rotation terms of the box test so that nearly parallel edges, whose cross product is close to
// zero, cannot make the test reject boxes that overlap.
constexpr float kParallelSlack = 1e-6f;
// Below this squared length a segment is treated as a point.
constexpr float kDegenerateSq = 1e-12f;

bool IsFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// p is relative to the box's centre and in its frame. Each axis gives only what sticks out past
// the face, so a point inside yields 0. With half (1, 1, 1) and p (3, 0, 2), d is (2, 0, 1) and
// the result 5.
float SqDistPointAabb(glm::vec3 p, glm::vec3 half) {
    glm::vec3 d = glm::max(glm::abs(p) - half, glm::vec3(0.0f));
    return glm::dot(d, d);
}

// Projects p on the line through a and b, then clamps the parameter so the nearest point stays
// between the ends. A segment too short to divide by its length counts as the point a.
float SqDistPointSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    glm::vec3 ab = b - a;
    float lengthSq = glm::dot(ab, ab);
    float t = lengthSq > kDegenerateSq ? std::clamp(glm::dot(p - a, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    glm::vec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

// Closest points of two segments, clamping each parameter in turn; a parallel pair takes the start of the
// first.
float SqDistSegmentSegment(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    glm::vec3 d1 = q1 - p1;
    glm::vec3 d2 = q2 - p2;
    glm::vec3 r = p1 - p2;
    float a = glm::dot(d1, d1);
    float e = glm::dot(d2, d2);
    float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kDegenerateSq && e <= kDegenerateSq) return glm::dot(r, r);
    // The first segment is a point here, so s stays 0 and only t is solved. The test above has
    // ruled out both being points, so e is large enough to divide by.
    if (a <= kDegenerateSq) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kDegenerateSq) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            // Zero when the segments are parallel, and rounding can push it slightly below; either
            // way s falls back to 0 and t is solved from that.
            float denom = a * e - b * b;
            s = denom > 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // Best t for the s just chosen. If it falls off an end of the second segment, t is
            // pinned to that end and s must be solved again for it, as the earlier s was the best
            // only for the unpinned line.
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    glm::vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(d, d);
}

// Segment p..q against the box [-half, half], both in the box's frame.
bool SegmentCrossesAabb(glm::vec3 p, glm::vec3 q, glm::vec3 half) {
    // Narrows the stretch [t0, t1] of the segment, as fractions of its length, to the part between
    // each pair of opposite faces. An empty stretch means a miss; touching a face counts as
    // crossing.
    glm::vec3 d = q - p;
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // With next to no movement along this axis the divisions below would blow up, so the start
        // point alone decides whether the segment lies between the two faces.
        if (std::abs(d[i]) < 1e-20f) {
            if (std::abs(p[i]) > half[i]) return false;
            continue;
        }
        float ta = (-half[i] - p[i]) / d[i];
        float tb = (half[i] - p[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// The nearest point of a box to a segment outside it lies on one of its edges, or is nearest to an endpoint
// of the segment, so those fourteen distances decide the capsule test exactly.
bool SegmentNearAabb(glm::vec3 p, glm::vec3 q, glm::vec3 half, float radius) {
    float limit = radius * radius;
    // Quick answers first: most pieces beside a digger are settled by the segment point nearest their centre,
    // or lie beyond the ball that holds them.
    float reach = radius + glm::length(half);
    // The box fits in a ball of radius length(half), so a core farther from the centre than that
    // plus the capsule's radius cannot touch it.
    if (SqDistPointSegment(glm::vec3(0.0f), p, q) > reach * reach) return false;
    glm::vec3 ab = q - p;
    float lengthSq = glm::dot(ab, ab);
    float t = lengthSq > kDegenerateSq ? std::clamp(-glm::dot(p, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    // Any point of the core within the radius proves contact, so a hit here is final. A miss
    // proves nothing, because the point nearest the box's centre need not be the one nearest its
    // surface.
    if (SqDistPointAabb(p + ab * t, half) <= limit) return true;
    // Must come before the edge distances: a core running through the middle of two faces can be
    // far from every edge and both of its ends far outside.
    if (SegmentCrossesAabb(p, q, half)) return true;
    if (SqDistPointAabb(p, half) <= limit || SqDistPointAabb(q, half) <= limit) return true;
    // Walks the twelve edges: three directions i, and for each the four sign pairs of the other
    // two axes. Each edge runs from -half[i] to half[i].
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        int k = (i + 2) % 3;
        for (float sj : {-1.0f, 1.0f}) {
            for (float sk : {-1.0f, 1.0f}) {
                glm::vec3 a;
                a[i] = -half[i];
                a[j] = sj * half[j];
                a[k] = sk * half[k];
                glm::vec3 b = a;
                b[i] = half[i];
                if (SqDistSegmentSegment(p, q, a, b) <= limit) return true;
            }
        }
    }
    return false;
}

// The axes are the columns of a rotation, so the transpose is the inverse and lengths are kept.
// Distances measured in the box's frame therefore hold in the world.
glm::vec3 ToBoxFrame(const WorldShape& box, glm::vec3 p) {
    return glm::transpose(box.axes) * (p - box.center);
}

// Separating-axis test over the fifteen candidate axes of two oriented boxes.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // r[i][j] is the cosine between axis i of a and axis j of b, so b's orientation as seen from
    // a. All fifteen tests are built from it and from t, the centre offset along a's axes.
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kParallelSlack;
        }
    }
    glm::vec3 offset = b.center - a.center;
    float t[3] = {glm::dot(offset, a.axes[0]), glm::dot(offset, a.axes[1]), glm::dot(offset, a.axes[2])};
    // Face axes of a: the boxes are apart if the centres are farther apart along the axis than
    // both half widths together. Two aligned boxes of half size 1 with centres 2.5 apart on x give
    // 2.5 > 2, so no overlap. The strict comparison makes touching boxes overlap.
    for (int i = 0; i < 3; ++i) {
        float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        if (std::abs(t[i]) > a.half[i] + rb) return false;
    }
    // Face axes of b. The offset is known along a's axes, so it is turned onto b's axis through r.
    for (int j = 0; j < 3; ++j) {
        float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(along) > ra + b.half[j]) return false;
    }
    // Cross products of an edge of a with an edge of b, needed for boxes that pass edge to edge
    // with no face axis between them. The axes are not normalised: both sides of the comparison
    // scale with the same length, so the answer is unaffected.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3;
        int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3;
            int j2 = (j + 2) % 3;
            float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// box must be of kind Box, while other may be any kind; Overlap swaps its arguments to ensure
// this.
bool BoxOverlaps(const WorldShape& box, const WorldShape& other) {
    switch (other.kind) {
        case ShapeKind::Box:
            return BoxesOverlap(box, other);
        case ShapeKind::Sphere:
            return SqDistPointAabb(ToBoxFrame(box, other.center), box.half) <= other.radius * other.radius;
        case ShapeKind::Capsule:
            return SegmentNearAabb(ToBoxFrame(box, other.center - other.halfSegment),
                                   ToBoxFrame(box, other.center + other.halfSegment), box.half, other.radius);
    }
    return false;
}

// Entry distance of a ray into a ball whose centre is at offset -m from the origin, origin outside.
std::optional<float> EnterBall(glm::vec3 m, glm::vec3 dir, float radius) {
    // dir must have unit length, which lets the quadratic drop its leading coefficient. With m
    // (-5, 0, 0), dir (1, 0, 0) and radius 2, b is -5, c is 21 and disc is 4, so the entry is at 5
    // - 2 = 3.
    float b = glm::dot(m, dir);
    float c = glm::dot(m, m) - radius * radius;
    // A positive b means the ray is heading away from the centre, and from outside it can then
    // never enter.
    if (b > 0.0f) return std::nullopt;
    float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    return std::max(0.0f, -b - std::sqrt(disc));
}

// Intersects the ray's spans between opposite faces: it enters the box at the last entry and
// leaves at the first exit. With half size 1, o.x = -4 and d.x = 1, the x span is 3 to 5, so a ray
// along x hits at 3.
std::optional<ShapeHit> RaycastBox(const WorldShape& box, glm::vec3 origin, glm::vec3 dir,
                                   float maxDistance) {
    glm::vec3 o = ToBoxFrame(box, origin);
    glm::vec3 d = glm::transpose(box.axes) * dir;
    float enter = -INFINITY;
    float exit = INFINITY;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // Dividing by zero could give NaN when the origin lies exactly on a face plane, so a
        // parallel ray is judged by its origin alone.
        if (d[i] == 0.0f) {
            if (std::abs(o[i]) > box.half[i]) return std::nullopt;
            continue;
        }
        float ta = (-box.half[i] - o[i]) / d[i];
        float tb = (box.half[i] - o[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        if (ta > enter) {
            enter = ta;
            enterAxis = i;
        }
        exit = std::min(exit, tb);
    }
    // A negative entry means the origin is inside the box or the box is behind it; neither is a
    // hit. No axis is recorded when the direction is zero on all three.
    if (enterAxis < 0 || enter < 0.0f || enter > exit || enter > maxDistance) return std::nullopt;
    // The normal is the axis last entered, signed to point back against the ray.
    float facing = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return ShapeHit{enter, box.axes[enterAxis] * facing};
}

std::optional<ShapeHit> RaycastSphere(const WorldShape& sphere, glm::vec3 origin, glm::vec3 dir,
                                      float maxDistance) {
    glm::vec3 m = origin - sphere.center;
    // A ray starting inside reports no hit, which also meets EnterBall's demand for an outside
    // origin.
    if (glm::dot(m, m) < sphere.radius * sphere.radius) return std::nullopt;
    std::optional<float> t = EnterBall(m, dir, sphere.radius);
    if (!t || *t > maxDistance) return std::nullopt;
    glm::vec3 outward = m + dir * *t;
    float length = glm::length(outward);
    return ShapeHit{*t, length > 0.0f ? outward / length : -dir};
}

// Treats the capsule as two end balls and a side cylinder. Since the origin is outside the whole,
// the nearest entry into any part is the entry into the capsule. A ray starting inside reports no
// hit.
std::optional<ShapeHit> RaycastCapsule(const WorldShape& capsule, glm::vec3 origin, glm::vec3 dir,
                                       float maxDistance) {
    glm::vec3 a = capsule.center - capsule.halfSegment;
    glm::vec3 b = capsule.center + capsule.halfSegment;
    float radius = capsule.radius;
    if (SqDistPointSegment(origin, a, b) < radius * radius) return std::nullopt;
    float best = INFINITY;
    for (glm::vec3 end : {a, b}) {
        if (std::optional<float> t = EnterBall(origin - end, dir, radius)) best = std::min(best, *t);
    }
    glm::vec3 ab = b - a;
    float length = glm::length(ab);
    if (length * length > kDegenerateSq) {
        glm::vec3 n = ab / length;
        glm::vec3 m = origin - a;
        // Removing the parts along the core turns the side wall into a circle in the plane across
        // it. The quadratic is qa t² + 2 qb t + qc = 0, so the factors of 2 cancel in disc and in
        // the root.
        glm::vec3 dp = dir - n * glm::dot(dir, n);
        glm::vec3 mp = m - n * glm::dot(m, n);
        float qa = glm::dot(dp, dp);
        float qb = glm::dot(mp, dp);
        float qc = glm::dot(mp, mp) - radius * radius;
        float disc = qb * qb - qa * qc;
        // A tiny qa means the ray runs along the core and can only enter through a cap, already
        // covered by the end balls.
        if (qa > kDegenerateSq && disc >= 0.0f) {
            // A negative entry root means the side wall is behind the ray, or the origin is inside the
            // infinite cylinder beyond an end, where only a cap can be hit.
            float t = (-qb - std::sqrt(disc)) / qa;
            float along = glm::dot(m + dir * t, n);
            if (t >= 0.0f && along >= 0.0f && along <= length) best = std::min(best, t);
        }
    }
    if (best == INFINITY || best > maxDistance) return std::nullopt;
    glm::vec3 point = origin + dir * best;
    glm::vec3 ap = point - a;
    float lengthSq = glm::dot(ab, ab);
    // The normal points from the nearest core point to the hit. Clamping s makes the same formula
    // serve the side wall and both caps.
    float s = lengthSq > kDegenerateSq ? std::clamp(glm::dot(ap, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    glm::vec3 outward = point - (a + ab * s);
    float outwardLength = glm::length(outward);
    return ShapeHit{best, outwardLength > 0.0f ? outward / outwardLength : -dir};
}

}  // namespace

ShapeDesc ShapeDesc::Box(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation) {
    ShapeDesc s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.size = halfExtents;
    s.rotation = rotation;
    return s;
}

ShapeDesc ShapeDesc::Sphere(glm::vec3 center, float radius) {
    ShapeDesc s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.size = glm::vec3(radius, 0.0f, 0.0f);
    return s;
}

// size.x holds the radius and size.y the full height, caps included. An axis outside 0 to 2 is
// stored as 255, so that narrowing to a byte cannot turn it into a valid one and IsValid rejects
// it.
ShapeDesc ShapeDesc::Capsule(glm::vec3 center, float radius, float height, int axis) {
    ShapeDesc s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.size = glm::vec3(radius, height, 0.0f);
    s.axis = static_cast<uint8_t>(axis < 0 || axis > 2 ? 255 : axis);
    return s;
}

// Zero sizes pass; negative, infinite or NaN values do not. The rotation is checked for every
// kind, even those that ignore it.
bool ShapeDesc::IsValid() const {
    bool finite = IsFinite(center) && IsFinite(size) && std::isfinite(rotation.w) &&
                  std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z);
    bool sized = size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f;
    bool kindOk =
        kind == ShapeKind::Box || kind == ShapeKind::Sphere || (kind == ShapeKind::Capsule && axis <= 2);
    return finite && sized && kindOk;
}

// The shape should have passed IsValid, since a capsule's axis is used as an index. Sizes take the
// absolute scale while the centre takes the signed one: a scale of -2 on x moves a centre from x =
// 1 to x = -2 yet doubles the size.
WorldShape MakeWorldShape(const ShapeDesc& shape, const Pose& pose) {
    glm::vec3 scale = glm::abs(pose.scale);
    WorldShape w;
    w.kind = shape.kind;
    w.center = pose.position + pose.rotation * (pose.scale * shape.center);
    switch (shape.kind) {
        case ShapeKind::Box: {
            // Pieces have no rotation of their own; skipping it halves the cost of placing one.
            if (shape.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
                w.axes = glm::mat3_cast(pose.rotation);
                w.half = shape.size * scale;
                break;
            }
            glm::mat3 local = glm::mat3_cast(shape.rotation);
            w.axes = glm::mat3_cast(pose.rotation * shape.rotation);
            // Each half size grows by how much the object's scale stretches that box axis. With
            // scale (2, 1, 1) and a quarter turn about z, the box's own x lies along the object's
            // y and keeps its length, while its y doubles.
            for (int i = 0; i < 3; ++i) w.half[i] = shape.size[i] * glm::length(scale * local[i]);
            break;
        }
        case ShapeKind::Sphere:
            // A ball stays a ball under uneven scale, so the largest factor is used and it covers
            // the stretched shape.
            w.radius = shape.size.x * std::max({scale.x, scale.y, scale.z});
            break;
        case ShapeKind::Capsule: {
            int along = shape.axis;
            float across = std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
            w.radius = shape.size.x * across;
            // Half the core is half the scaled height less one cap. Height 2 and radius 0.5 leave
            // 0.5; widened three times across, the radius is 1.5 and the core shrinks to 0,
            // leaving a ball.
            float halfCore = std::max(0.5f * shape.size.y * scale[along] - w.radius, 0.0f);
            glm::vec3 direction(0.0f);
            direction[along] = 1.0f;
            w.halfSegment = pose.rotation * direction * halfCore;
            break;
        }
    }
    return w;
}

// Half size of the world-aligned bounds, equal on both sides of the shape's centre. A box adds up
// the reach of its three axes: half size 1 turned 45 degrees about z reaches about 1.41 on x and
// y.
glm::vec3 BoundsExtent(const WorldShape& shape) {
    glm::vec3 extent(shape.radius);
    if (shape.kind == ShapeKind::Box) {
        extent = glm::abs(shape.axes[0]) * shape.half.x + glm::abs(shape.axes[1]) * shape.half.y +
                 glm::abs(shape.axes[2]) * shape.half.z;
    } else if (shape.kind == ShapeKind::Capsule) {
        extent += glm::abs(shape.halfSegment);
    }
    return extent;
}

Aabb Bounds(const WorldShape& shape) {
    const glm::vec3 extent = BoundsExtent(shape);
    return Aabb{shape.center - extent, shape.center + extent};
}

// Boxes are dealt with first, so the rest handles only spheres and capsules, as points or segments
// that touch when their distance is at most the sum of the radii. Comparing squares avoids a root.
bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ShapeKind::Box) return BoxOverlaps(a, b);
    if (b.kind == ShapeKind::Box) return BoxOverlaps(b, a);
    float reach = a.radius + b.radius;
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
        glm::vec3 d = a.center - b.center;
        return glm::dot(d, d) <= reach * reach;
    }
    if (a.kind == ShapeKind::Sphere) {
        return SqDistPointSegment(a.center, b.center - b.halfSegment, b.center + b.halfSegment) <=
               reach * reach;
    }
    if (b.kind == ShapeKind::Sphere) {
        return SqDistPointSegment(b.center, a.center - a.halfSegment, a.center + a.halfSegment) <=
               reach * reach;
    }
    return SqDistSegmentSegment(a.center - a.halfSegment, a.center + a.halfSegment, b.center - b.halfSegment,
                                b.center + b.halfSegment) <= reach * reach;
}

// unitDirection must have unit length, or the returned values would not be distances and the ball
// test would be wrong. The result is empty for a miss, a hit beyond maxDistance or an origin
// inside the shape.
std::optional<ShapeHit> RaycastShape(const WorldShape& shape, glm::vec3 origin, glm::vec3 unitDirection,
                                     float maxDistance) {
    switch (shape.kind) {
        case ShapeKind::Box:
            return RaycastBox(shape, origin, unitDirection, maxDistance);
        case ShapeKind::Sphere:
            return RaycastSphere(shape, origin, unitDirection, maxDistance);
        case ShapeKind::Capsule:
            return RaycastCapsule(shape, origin, unitDirection, maxDistance);
    }
    return std::nullopt;
}

}  // namespace dn
