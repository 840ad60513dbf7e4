#include "game/presentation/ShardBurst.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"

namespace deepnib {

void ShardBurst::Start() {
    shards_.clear();
    age_ = 0.f;
    // Its own stream, seeded by the object, so no two bursts fly alike and a replay flies the same.
    random_.Seed(0x5eed5eedull ^ gameObject().creationOrder());
    for (int i = 0; i < gameObject().childCount(); ++i) {
        dn::GameObject* child = gameObject().GetChild(i);
        if (!child) continue;
        // Out in a ring and up, so the pieces fan round where the pen stood.
        const float around = random_.Range(0.f, 6.2831853f);
        const glm::vec3 direction =
            glm::normalize(glm::vec3(std::cos(around), random_.Range(0.4f, 1.4f), std::sin(around)));
        const glm::vec3 axis =
            glm::normalize(glm::vec3(random_.Range(-1.f, 1.f), random_.Range(-1.f, 1.f), 1.f));
        shards_.push_back({child, direction * random_.Range(speedMin, speedMax), axis,
                           random_.Range(-spin, spin), child->transform().localScale()});
    }
}

void ShardBurst::Update() {
    if (shards_.empty()) return;
    const float dt = time().deltaTime;
    age_ += dt;
    const float left = 1.f - std::min(age_ / std::max(life, 1e-3f), 1.f);
    for (Shard& shard : shards_) {
        dn::GameObject* object = shard.object.Get();
        if (!object) continue;
        dn::Transform& t = object->transform();
        shard.velocity.y -= gravity * dt;
        t.SetLocalPosition(t.localPosition() + shard.velocity * dt);
        t.SetLocalRotation(glm::angleAxis(glm::radians(shard.turnRate * dt), shard.axis) * t.localRotation());
        // Full size for most of the flight, then gone quickly.
        t.SetLocalScale(shard.scale * std::sqrt(left));
        if (left <= 0.f) object->SetActive(false);
    }
    if (left <= 0.f) shards_.clear();
}

}  // namespace deepnib
