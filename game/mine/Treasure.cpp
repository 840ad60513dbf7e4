#include "game/mine/Treasure.h"

#include <algorithm>

#include "game/core/EventManager.h"
#include "game/mine/MoneyLabel.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/tween/Tweens.h"

namespace deepnib {

namespace {
const glm::vec4 kGold(1.f, 0.92156863f, 0.015686275f, 1.f);
}  // namespace

void Treasure::Start() {
    dn::Random& random = world().random();
    TreasureMoney = float(random.Range(minValue, maxValue));
    glm::vec3 p = transform().position();
    p.x = random.Range(minPosition, maxPosition);
    transform().SetPosition(p);
    const auto& taken = data->DestroyedTreasures;
    if (std::find(taken.begin(), taken.end(), gameObject().name()) != taken.end()) Destroy(&gameObject());
}

void Treasure::OnTriggerEnter(dn::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    EventManager::Broadcast(GameEvent::OnFoundTreasure, TreasureMoney);
    dn::World& w = world();
    w.Instantiate("TreasureParticle", transform().position() + glm::vec3(0.f, 0.f, -1.f), dn::kNoRotation);
    DolarTextSpawn(kGold, TreasureMoney);
    dn::TweenOptions shrink;
    shrink.ease = dn::Ease::InExpo;
    const dn::Ref<Treasure> self(this);
    shrink.onComplete = [self] {
        Treasure* t = self.Get();
        if (!t) return;
        t->data->DestroyedTreasures.push_back(t->gameObject().name());
        t->world().Destroy(&t->gameObject());
    };
    dn::ScaleTo(gameObject(), glm::vec3(0.f), 0.1f, std::move(shrink));
}

void Treasure::DolarTextSpawn(glm::vec4 textColor, float amount) {
    SpawnMoneyLabel(world(), transform().position(), textColor, amount, {1.f, 2.f, 2.5f});
}

}  // namespace deepnib
