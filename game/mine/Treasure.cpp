#include "game/mine/Treasure.h"

#include <algorithm>

#include "game/core/EventManager.h"
#include "platform/NumberFormat.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "platform/tween/Tweens.h"

namespace {
const glm::vec4 kGold(1.f, 0.92156863f, 0.015686275f, 1.f);
const glm::quat kNoRotation(1.f, 0.f, 0.f, 0.f);
constexpr float kLabelZ = -2.f;
}  // namespace

void Treasure::Start() {
    dn::Random& random = world().random();
    TreasureMoney = float(random.Range(minValue, maxValue));
    glm::vec3 p = transform().position();
    p.x = random.Range(minPosition, maxPosition);
    transform().SetPosition(p);
    const auto& taken = data->DestroyedTreasures;
    if (std::find(taken.begin(), taken.end(), gameObject().name()) != taken.end())
        world().Destroy(&gameObject());
}

void Treasure::OnTriggerEnter(dn::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    EventManager::Broadcast(GameEvent::OnFoundTreasure, TreasureMoney);
    dn::World& w = world();
    w.Instantiate("TreasureParticle", transform().position() + glm::vec3(0.f, 0.f, -1.f), kNoRotation);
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
    const glm::vec3 at = transform().position();
    dn::GameObject* label = world().Instantiate("EarnAmount", glm::vec3(at.x, at.y, kLabelZ), kNoRotation);
    if (!label) return;
    if (auto* text = label->GetComponentInChildren<dn::TextMesh>()) {
        text->color = textColor;
        std::string label = dn::FormatGeneral(amount);
        label.insert(label.begin(), '$');
        text->text = std::move(label);
    }
    dn::TweenOptions grow;
    grow.ease = dn::Ease::Spring;
    const dn::ObjectRef labelRef(label);
    grow.onComplete = [labelRef] {
        dn::GameObject* l = labelRef.Get();
        if (!l) return;
        dn::TweenOptions shrink;
        shrink.ease = dn::Ease::InExpo;
        shrink.delay = 2.f;
        dn::ScaleTo(*l, glm::vec3(0.f), 0.2f, std::move(shrink));
        l->world().Destroy(l, 2.5f);
    };
    dn::ScaleTo(*label, glm::vec3(1.f), 0.2f, std::move(grow));
}
