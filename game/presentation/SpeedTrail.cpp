#include "game/presentation/SpeedTrail.h"

#include "platform/GameObject.h"
#include "platform/media/ParticleEmitter.h"

namespace deepnib {

void SpeedTrail::Start() {
    last_ = transform().position();
    if (auto* emitter = gameObject().GetComponent<dn::ParticleEmitter>()) emitter->emissionRate = 0.f;
}

void SpeedTrail::Update() {
    const glm::vec3 now = transform().position();
    const float dt = time().deltaTime;
    const bool fast = dt > 0.f && glm::length(now - last_) > minSpeed * dt;
    last_ = now;
    if (fast == trailing_) return;
    trailing_ = fast;
    if (auto* emitter = gameObject().GetComponent<dn::ParticleEmitter>())
        emitter->emissionRate = fast ? rate : 0.f;
}

}  // namespace deepnib
