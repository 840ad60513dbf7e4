/*
 * Simulates particles in an array whose first live_ entries are the living ones. Play restarts the
 * emission clock and fires the burst. Update ages and moves the living before it emits, so the
 * particles it adds first move on the following Update. Stop ends emission alone; disabling also
 * empties the pool.
 */
#include "platform/media/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/World.h"

namespace dn {

void ParticleEmitter::Awake() {
    // Emitters of the same template still differ, and a run repeats exactly.
    random_.Seed(handle().Key() * 0x9e3779b97f4a7c15ull + 1);
    EnsurePool();
}

void ParticleEmitter::EnsurePool() {
    const size_t size = size_t(std::max(0, maxParticles));
    if (pool_.size() == size) return;
    pool_.resize(size);
    // Shrinking cuts off the particles at the tail; without the clamp live_ would reach past the
    // pool's end.
    live_ = std::min(live_, size);
}

void ParticleEmitter::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
    playing_ = false;
    Clear();
}

void ParticleEmitter::Play() {
    EnsurePool();
    playing_ = true;
    playTime_ = 0.f;
    emitDebt_ = 0.f;
    Emit(burstCount);
}

void ParticleEmitter::Stop() {
    playing_ = false;
}

void ParticleEmitter::Clear() {
    live_ = 0;
}

void ParticleEmitter::Emit(int count) {
    // The negated test also turns away a NaN lifetime.
    if (!(startLifetime > 0.f) || count <= 0) return;
    const glm::vec3 origin = transform().position();
    const glm::quat rotation = transform().rotation();
    const float cosCone = std::cos(glm::radians(std::clamp(coneAngle, 0.f, 180.f)));
    for (int i = 0; i < count && live_ < pool_.size(); ++i) {
        // Uniform over the cone's cap: cos(theta) uniform between cos(cone) and 1.
        const float cosTheta = random_.Range(cosCone, 1.f);
        const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
        const float phi = random_.Range(0.f, glm::two_pi<float>());
        const glm::vec3 direction(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        Particle& p = pool_[live_++];
        p.position = origin;
        p.size = startSize;
        p.color = color;
        p.velocity = rotation * direction * startSpeed;
        p.age = 0.f;
        p.lifetime = startLifetime;
    }
}

void ParticleEmitter::Update() {
    const float dt = world().time().deltaTime;
    if (dt <= 0.f) return;
    EnsurePool();

    const glm::vec3 fall(0.f, -9.81f * gravity * dt, 0.f);
    for (size_t i = 0; i < live_;) {
        Particle& p = pool_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last living particle fills the gap, so i stays put to process it next. Order in
            // the pool is not kept.
            p = pool_[--live_];
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        p.color = glm::mix(color, endColor, p.age / p.lifetime);
        ++i;
    }

    if (!playing_) return;
    float emitTime = dt;
    playTime_ += dt;
    if (!loop && playTime_ >= duration) {
        // Only the part of the frame within duration emits: with duration 5, playTime_ 5.01 and dt
        // 0.03, emitTime is 0.02.
        emitTime = std::max(0.f, dt - (playTime_ - duration));
        playing_ = false;
    }
    emitDebt_ += std::max(0.f, emissionRate) * emitTime;
    // The fraction carries over: at 10 per second and dt 0.016 the debt grows by 0.16 a frame, so
    // the seventh frame emits one and keeps 0.12.
    const int count = int(emitDebt_);
    emitDebt_ -= float(count);
    Emit(count);
}

}  // namespace dn
