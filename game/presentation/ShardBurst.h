#pragma once
// Flings this object's children apart when it starts, as a thing bursting: each flies out and up, turns,
// falls under gravity and shrinks away within `life` seconds, then rests inactive. It draws on a random
// stream of its own, seeded by its object, so a burst never shifts the game's draws; it stops working once
// every piece rests.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Random.h"
#include "platform/Ref.h"

namespace deepnib {

class ShardBurst : public dn::Component {
  public:
    float speedMin = 4.f;  // world units per second, outwards
    float speedMax = 8.f;
    float gravity = 14.f;  // world units per second squared, downwards
    float spin = 540.f;    // most degrees a second a shard turns
    float life = 0.9f;     // seconds until every shard has shrunk away

    void Start() override;
    void Update() override;

    bool Resting() const { return shards_.empty(); }

  private:
    struct Shard {
        dn::ObjectRef object;
        glm::vec3 velocity{0.f};
        glm::vec3 axis{0.f, 1.f, 0.f};
        float turnRate = 0.f;  // degrees a second
        glm::vec3 scale{1.f};
    };
    std::vector<Shard> shards_;
    float age_ = 0.f;
    dn::Random random_{0};
};

}  // namespace deepnib
