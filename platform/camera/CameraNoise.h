#pragma once
// Handheld shake for the virtual camera on the same object: a sum of Perlin layers (each twice the
// frequency and half the amplitude of the one before) on position and rotation, in the camera's own frame.
// The amplitude gain scales the whole shake and 0 mutes it; the frequency gain speeds it up or slows it.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

namespace dn {

class CameraNoise : public Component {
  public:
    float amplitudeGain = 1.f;
    float frequencyGain = 1.f;
    glm::vec3 positionAmplitude{0.15f, 0.15f, 0.f};  // world units at gain 1, first layer
    glm::vec3 rotationAmplitude{0.6f, 0.6f, 0.3f};   // degrees about x, y, z at gain 1, first layer
    float frequency = 2.f;                           // first layer, cycles per second at frequency gain 1
    int layers = 3;                                  // 1 .. 6

    // Advances the noise clock by dt × frequencyGain (the rig calls it once per frame while filming).
    void Advance(float dt) { clock_ += double(dt) * frequencyGain; }
    // The offset at the current clock; exactly zero (and identity) when amplitudeGain is 0.
    glm::vec3 PositionOffset() const;
    glm::quat RotationOffset() const;

  private:
    double clock_ = 0.0;
};

// Smooth gradient noise in about [-1, 1], 0 at whole numbers; `seed` picks an independent curve.
float PerlinNoise1D(double x, uint32_t seed);

}  // namespace dn
