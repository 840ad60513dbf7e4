/*
 * Takes material from the stock into one purchase box and shows what is still missing.
 * PurchaseProcess changes CurrentCount; the label, refreshed each frame, and the indicator,
 * refreshed by a timer, only read it, so neither has to be told of a purchase. Full decides when
 * buying stops, the label turns green and the indicator goes.
 */
#include "game/city/RequiredBox.h"

#include <string>

#include "game/city/PenCarController.h"
#include "game/core/EventManager.h"
#include "game/mine/GameManager.h"
#include "platform/MathUtil.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"
#include "platform/TextMesh.h"
#include "platform/media/Haptics.h"

namespace deepnib {

namespace {
constexpr float kCheckPeriod = 0.1f;
constexpr int kFlowPulseMs = 7;
const glm::vec4 kGreen(0.f, 1.f, 0.f, 1.f);
const glm::vec4 kRed(1.f, 0.f, 0.f, 1.f);
}  // namespace

void RequiredBox::Awake() {
    manager = FindObjectOfType<GameManager>();
    dn::GameObject* label = gameObject().GetChild(0);
    CountText = label ? label->GetComponent<dn::TextMesh>() : nullptr;
    OnOffSphere = gameObject().GetChild(2);
    if (auto* truck = FindObjectOfType<PenCarController>()) car = &truck->gameObject();
}

void RequiredBox::Start() {
    ShowLabelNearTheCar();
    InvokeRepeating(
        "OnOffCheck", [this] { OnOffCheck(); }, kCheckPeriod, kCheckPeriod);
}

void RequiredBox::Update() {
    CountTextUpdate();
}

void RequiredBox::CountTextUpdate() {
    dn::TextMesh* label = CountText.Get();
    if (!label) return;
    // Held at 0 once full, so a count above the demand never shows as negative. Being 0 or more,
    // it also differs from the initial INT_MIN, which forces the first write.
    const int remaining = Full() ? 0 : DefaultCount - CurrentCount;
    if (remaining == shownRemaining_) return;
    shownRemaining_ = remaining;
    if (Full()) {
        label->ShowKey("city.full");
        label->color = kGreen;
    } else {
        label->Show(std::to_string(remaining));
    }
}

void RequiredBox::ShowLabelNearTheCar() {
    const dn::GameObject* truck = car.Get();
    const dn::GameObject* site = gameObject().parent();
    const glm::vec3 centre = (site ? site : &gameObject())->transform().position();
    // Without a car the label is simply shown.
    glm::vec3 gap = truck ? truck->transform().position() - centre : glm::vec3(0.f);
    gap.y = 0.f;
    // Compares squares to save the root: with a range of 5.5 the limit is 30.25, so a car 3 and 4
    // metres off (25) is near and one 4 and 4 off (32) is not.
    const bool near = !truck || glm::dot(gap, gap) <= labelRange * labelRange;
    if (dn::TextMesh* label = CountText.Get(); label && label->gameObject().activeSelf() != near)
        label->gameObject().SetActive(near);
}

void RequiredBox::OnOffCheck() {
    // Comes before the early returns, since the label must keep following the car after the
    // indicator is gone.
    ShowLabelNearTheCar();
    dn::GameObject* indicator = OnOffSphere.Get();
    if (!indicator) return;
    if (Full()) {
        Destroy(indicator);
        return;
    }
    GameManager* run = manager.Get();
    const int stock = run ? ListValue(run->data->MinesAmount, BoxIndex) : 0;
    if (auto* look = indicator->GetComponent<dn::MeshRenderer>()) look->SetColor(stock <= 0 ? kRed : kGreen);
}

void RequiredBox::PurchaseProcess(dn::GameObject* car, const std::vector<dn::ObjectRef>& pieces,
                                  dn::GameObject* risingPlane) {
    GameManager* run = manager.Get();
    if (!run) return;
    // A pointer into the record's list, so the decrement below changes the stock itself.
    int* stock = ListAt(run->data->MinesAmount, BoxIndex);
    if (!stock || *stock <= 0 || Full()) return;
    *stock -= 1;
    CurrentCount = dn::SaturatingAdd(CurrentCount, 1);

    dn::GameObject* target = risingPlane;
    // In the first city the piece flies to the common parent of the building's pieces instead of
    // the rising plane.
    if (run->data->UpdateLevelCount == 1) {
        dn::GameObject* first = pieces.empty() ? nullptr : pieces.front().Get();
        target = first ? first->parent() : nullptr;
    }
    // The purchase above stands even when there is no car or target to show it.
    if (auto* truck = car ? car->GetComponent<PenCarController>() : nullptr; truck && target)
        truck->PieceFlow(*target);

    run->VibrationCount += 1;
    // A new divisor is drawn for every piece, which makes the effect irregular. The count is kept
    // on the manager and so shared by all boxes; counts 1 to 6 never trigger it, while 21 does
    // when 7 is drawn.
    const int r = random().Range(7, 14);
    if (run->VibrationCount % r == 0) {
        EventManager::Broadcast(GameEvent::OnFlowPiece);
        dn::Haptics::Pulse(kFlowPulseMs);
    }
}

}  // namespace deepnib
