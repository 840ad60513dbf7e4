/*
 * Trades the player's money for a new part of the city. Each OnTriggerStay call from the car moves
 * one payment out of the record's money and off NewZoneCost, sends money flying as a visual, then
 * lets CheckState open the zone. Update only mirrors the cost on the label.
 */
#include "game/city/NewZone.h"

#include "game/city/PenCarController.h"
#include "game/mine/GameManager.h"
#include "platform/NumberFormat.h"
#include "platform/Random.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "platform/tween/Tweens.h"

namespace deepnib {

namespace {
// Taken whole or not at all: a cost of 300 is used up after three payments.
constexpr float kPayment = 100.f;
constexpr float kJumpPower = 3.f;
constexpr float kJumpTime = 1.f;
}  // namespace

void NewZone::Awake() {
    manager = FindObjectOfType<GameManager>();
    if (GameManager* run = manager.Get()) data = run->data;
    // Opens a zone whose cost was already used up before this scene; it must follow the choice of
    // data, which it reads.
    CheckState();
}

void NewZone::Update() {
    // NaN equals nothing, so the first pass always writes. shownCost_ is set only with a label
    // present, so a missing label is tried again next frame.
    if (data->NewZoneCost == shownCost_) return;
    if (dn::TextMesh* label = zoneTMP.Get()) {
        label->text = dn::FormatFixed(data->NewZoneCost, 0);
        shownCost_ = data->NewZoneCost;
    }
}

void NewZone::CheckState() {
    if (data->NewZoneCost > 0.f) return;
    for (const dn::ObjectRef& ref : buildings)
        if (dn::GameObject* b = ref.Get()) b->SetActive(true);
    // PenCarController::Update reads this flag every frame and moves its z limit from 70 to 102.
    data->NewAreaAvailable = true;
    Destroy(&gameObject());
}

void NewZone::OnTriggerStay(dn::GameObject& other) {
    // The object can still receive trigger calls after CheckState asked for its destruction; the
    // pending test keeps those from taking more money.
    if (!other.CompareTag("PenCar") || gameObject().destroyPending()) return;
    if (data->TotalMoney() < kPayment) return;
    data->SetTotalMoney(data->TotalMoney() - kPayment);
    data->NewZoneCost -= kPayment;
    MoneyFlow(gameObject(), other);
    CheckState();
}

void NewZone::MoneyFlow(dn::GameObject& target, dn::GameObject& car) {
    auto* truck = car.GetComponent<PenCarController>();
    dn::GameObject* spawn = truck ? truck->pieceSpawnPoint.Get() : nullptr;
    const glm::vec3 base = spawn ? spawn->transform().position() : car.transform().position();
    dn::Random& rng = random();
    // Drawn in separate statements because C++ leaves the order of argument evaluation open; this
    // keeps dx the first draw and dz the second.
    const float dx = rng.Range(-1.f, 1.f);
    const float dz = rng.Range(-1.f, 1.f);
    const glm::vec3 at = base + glm::vec3(dx, 1.f, dz);
    dn::GameObject* money = Instantiate("Money", at, dn::kNoRotation);
    if (!money) return;
    dn::GameObject* puff = Instantiate("PieceFlow", at, dn::kNoRotation);
    // The callback runs a second later, when either object may be gone, so it holds references and
    // checks them instead of keeping raw pointers.
    const dn::ObjectRef moneyRef(money), puffRef(puff);
    dn::TweenOptions options;
    options.onComplete = [moneyRef, puffRef] {
        if (dn::GameObject* m = moneyRef.Get()) m->world().Destroy(m);
        if (dn::GameObject* p = puffRef.Get()) p->world().Destroy(p);
    };
    dn::JumpTo(*money, target.transform().position(), kJumpPower, 1, kJumpTime, std::move(options));
}

}  // namespace deepnib
