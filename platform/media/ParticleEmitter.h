#pragma once
// A fixed pool of soft round particles (dust, smoke, flames) for the renderer to draw as billboards.
// Particles live in world space, so a moving emitter leaves a trail. They are only simulated while the
// emitter is enabled on an active object, on game time (they hold still while the game is paused).
//
// Emission: `burstCount` at once when it starts playing (when enabled with playOnAwake, or on Play()),
// then `emissionRate` per second for `duration` seconds, or for as long as it plays when `loop`. Each
// particle takes the values of the start fields when it is born, so changing startLifetime affects new
// particles only; with startLifetime 0 no particle is born and the emitter shows nothing.
// The pool holds maxParticles; it is allocated when the emitter wakes (and again only if maxParticles was
// changed), so a steady frame allocates nothing. A full pool drops new particles.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Random.h"

namespace dn {

struct Particle {
    glm::vec3 position{0.f};  // world space
    float size = 1.f;         // diameter in world units
    glm::vec4 color{1.f};     // current colour, from `color` at birth to `endColor` at death
    glm::vec3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
};

class ParticleEmitter : public Component {
  public:
    float startLifetime = 1.f;  // seconds
    float startSize = 0.5f;
    float startSpeed = 1.f;     // along the object's +y, spread within coneAngle
    float coneAngle = 25.f;     // degrees from +y
    float emissionRate = 10.f;  // particles per second
    glm::vec4 color{1.f};
    glm::vec4 endColor{1.f, 1.f, 1.f, 0.f};
    float gravity = 0.f;  // multiple of 9.81 m/s² downwards; negative rises
    int burstCount = 0;
    bool playOnAwake = true;
    int maxParticles = 100;
    bool loop = true;
    float duration = 5.f;  // seconds of emission when not looping

    void Play();   // starts emitting (again), with the burst
    void Stop();   // stops emitting; live particles fade out as usual
    void Clear();  // removes every live particle at once
    bool isPlaying() const { return playing_; }

    int particleCount() const { return int(live_); }
    std::span<const Particle> particles() const { return {pool_.data(), live_}; }
    template <class F>
    void ForEachParticle(F&& f) const {  // f(const Particle&)
        for (size_t i = 0; i < live_; ++i) f(pool_[i]);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void EnsurePool();
    void Emit(int count);

    std::vector<Particle> pool_;
    size_t live_ = 0;
    Random random_{0x9e3779b97f4a7c15ull};  // its own stream, so effects never shift the game's draws
    float emitDebt_ = 0.f;
    float playTime_ = 0.f;
    bool playing_ = false;
};

}  // namespace dn
