#pragma once
// Small maths with the engine's rules: ties round to even, Slerp clamps its t, and the look rotation of a
// zero vector is the identity (facing +z). Header-only; needs glm.

#include <algorithm>
#include <climits>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Transform.h"

namespace dn {

inline float Clamp01(float v) {
    return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
}  // NaN reads as 0

// Nearest int, ties to the even one (0.5 → 0, 1.5 → 2, -2.5 → -2). Out of int range saturates; NaN gives 0.
inline int RoundToEven(float v) {
    if (std::isnan(v)) return 0;
    const double d = v;
    double r = std::floor(d);
    const double rest = d - r;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

// a + b, held at INT_MAX or INT_MIN instead of wrapping: saved counters may start anywhere a hand-edited
// file puts them, and signed overflow is undefined.
inline int SaturatingAdd(int a, int b) {
    int sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}

inline float Distance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b);
}

// Spherical interpolation the short way round, with t clamped to [0, 1].
inline glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    if (t == 0.f) return a;
    if (t == 1.f) return b;
    return glm::slerp(a, b, t);
}

// The rotation that turns +z to `forward` with its +y as close to `up` as it can be. A zero forward gives the
// identity; a forward along `up` picks another up so the result stays a proper rotation.
inline glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.f, 1.f, 0.f)) {
    const float length = glm::length(forward);
    if (!(length > 1e-6f)) return kNoRotation;
    const glm::vec3 f = forward / length;
    glm::vec3 right = glm::cross(up, f);
    if (glm::length(right) < 1e-6f) {
        right = glm::cross(std::fabs(f.y) < 0.9f ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f), f);
    }
    right = glm::normalize(right);
    const glm::vec3 newUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, newUp, f)));
}

}  // namespace dn
