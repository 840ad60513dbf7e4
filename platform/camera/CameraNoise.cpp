#include "platform/camera/CameraNoise.h"

#include <algorithm>
#include <cmath>

namespace dn {

namespace {

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// A gradient in [-1, 1] for each lattice point.
float Gradient(int64_t cell, uint32_t seed) {
    // Both halves of the 64-bit cell number enter the hash, so high cells do not just repeat the
    // low ones.
    const uint32_t h = Hash(uint32_t(cell) ^ Hash(uint32_t(cell >> 32) + seed * 0x9e3779b9u));
    return float(h) / float(UINT32_MAX) * 2.f - 1.f;
}

// Six axes (three of position, three of rotation), each with its own curve per layer.
float Fractal(double t, uint32_t axis, int layers) {
    float sum = 0.f;
    float amplitude = 1.f;
    double frequency = 1.0;
    for (int i = 0; i < layers; ++i) {
        // Each axis has 16 seeds to itself; with at most 6 layers, axis 0 uses 0 to 5 and axis 1
        // uses 16 to 21.
        sum += amplitude * PerlinNoise1D(t * frequency, axis * 16u + uint32_t(i));
        amplitude *= 0.5f;
        frequency *= 2.0;
    }
    return sum;
}

}  // namespace

float PerlinNoise1D(double x, uint32_t seed) {
    const double cellD = std::floor(x);
    const int64_t cell = int64_t(cellD);
    const float f = float(x - cellD);
    const float a = Gradient(cell, seed) * f;
    const float b = Gradient(cell + 1, seed) * (f - 1.f);
    // The fade has zero slope at both ends, so cells join smoothly. At f = 0.5 it is 0.5, and
    // gradients 1 and -1 then give the peak value 1.
    const float fade = f * f * f * (f * (f * 6.f - 15.f) + 10.f);
    // A 1D gradient lattice peaks at 0.5 × gradient; doubling brings it to about [-1, 1].
    return 2.f * (a + (b - a) * fade);
}

glm::vec3 CameraNoise::PositionOffset() const {
    if (amplitudeGain == 0.f) return glm::vec3(0.f);
    const int n = std::clamp(layers, 1, 6);
    const double t = clock_ * frequency;
    return amplitudeGain * positionAmplitude *
           glm::vec3(Fractal(t, 0, n), Fractal(t, 1, n), Fractal(t, 2, n));
}

glm::quat CameraNoise::RotationOffset() const {
    if (amplitudeGain == 0.f) return kNoRotation;
    const int n = std::clamp(layers, 1, 6);
    const double t = clock_ * frequency;
    const glm::vec3 degrees =
        amplitudeGain * rotationAmplitude * glm::vec3(Fractal(t, 3, n), Fractal(t, 4, n), Fractal(t, 5, n));
    return glm::quat(glm::radians(degrees));
}

}  // namespace dn
