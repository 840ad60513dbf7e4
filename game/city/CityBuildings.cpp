/*
 * Runs one building site, from delivered pieces to the finished building. While the car stands in
 * the trigger and the flow is on, OnTriggerStay lets each RequiredBox take pieces. Separately, a
 * repeating tick adds up the boxes, shows the progress as switched-on pieces or a rising plane,
 * and calls Completion when the need is met. Completion marks the site purchased in the record and
 * pays once; EndOfTick sees that mark and destroys the whole site. A second timer copies the box
 * counts back into the record.
 */
#include "game/city/CityBuildings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "game/city/PenCarController.h"
#include "game/city/RequiredBox.h"
#include "game/core/EventManager.h"
#include "game/hud/BuildCelebration.h"
#include "game/hud/SiteHint.h"
#include "game/mine/CameraManager.h"
#include "game/mine/GameManager.h"
#include "platform/KeyValueStore.h"
#include "platform/MathUtil.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "platform/tween/Tweens.h"
#include "services/AdBreak.h"
#include "services/AppReview.h"
#include "services/BVManager.h"

namespace deepnib {

namespace {

constexpr float kTickPeriod = 0.1f;
// SaveData only copies counts into the shared record; it does not write to storage itself.
constexpr float kSavePeriod = 0.2f;
constexpr float kFlowDelay = 1.5f;
constexpr int kValueStep = 250;
constexpr float kLabelRise = 2.f;
constexpr float kLabelLift = 3.f;
constexpr float kLabelScale = 2.5f;
constexpr float kLabelLife = 1.f;
const glm::vec4 kGreen(0.f, 1.f, 0.f, 1.f);

// A float truncated toward zero. An infinite or undefined ratio counts as the smallest int, so it shows
// nothing; a finite value past the int range is held at its end.
int TruncateOrMin(float v) {
    // Both ends are tested before the cast, because converting a float outside the int range is
    // undefined. float(INT_MAX) rounds up to 2147483648, so the test must be >= and not >.
    if (!std::isfinite(v) || v <= float(INT_MIN)) return INT_MIN;
    if (v >= float(INT_MAX)) return INT_MAX;
    return int(v);
}

// Gives null for an object that is gone or has no RequiredBox; the loops over RequirementsPanel
// skip such entries.
RequiredBox* BoxOf(const dn::ObjectRef& ref) {
    dn::GameObject* o = ref.Get();
    return o ? o->GetComponent<RequiredBox>() : nullptr;
}

}  // namespace

void CityBuildings::Awake() {
    manager = FindObjectOfType<GameManager>();
    if (GameManager* run = manager.Get()) data = run->data;
    if (auto* car = FindObjectOfType<PenCarController>()) PenTruck = &car->gameObject();
}

void CityBuildings::Start() {
    const int site = int(buildingEnum);
    if (Levels* level = data->CurrentLevel()) {
        const LevelBuildingCount* counts = ListAt(level->BuildingCount, site);
        // The boxes are filled from the record before the save timer is set up, since every save
        // copies their counts back over it. A site with no stored counts passes an empty list,
        // which leaves the boxes as they are.
        GetData(ListValue(level->BuildingCollected, site),
                counts ? counts->BuildingCount : std::vector<int>{});
    }
    // Site 0 pays 250, site 1 pays 500 and site 3 pays 1000.
    BuildingValue = site * kValueStep + kValueStep;
    for (const dn::ObjectRef& ref : RequirementsPanel)
        if (RequiredBox* box = BoxOf(ref)) TotalBuildingCount += box->DefaultCount;
    // The value 1 builds by switching on the children of buildingParent one after another; every
    // other value raises RisingPlane instead. Only one of the two ticks is started.
    if (data->UpdateLevelCount != 1) {
        InvokeRepeating(
            "BuildingUpdateBigUpdateVersion", [this] { BuildingUpdateBigUpdateVersion(); }, kTickPeriod,
            kTickPeriod);
    } else {
        if (dn::GameObject* parent = buildingParent.Get())
            for (int i = 0; i < parent->childCount(); ++i) BuildingPieces.emplace_back(parent->GetChild(i));
        InvokeRepeating(
            "BuildingUpdateLaunchVersion", [this] { BuildingUpdateLaunchVersion(); }, kTickPeriod,
            kTickPeriod);
    }
    InvokeRepeating(
        "SaveData", [this] { SaveData(); }, kSavePeriod, kSavePeriod);
}

void CityBuildings::GetData(int collected, const std::vector<int>& count) {
    CollectedBuildingCount = collected;
    for (size_t i = 0; i < RequirementsPanel.size(); ++i)
        if (RequiredBox* box = BoxOf(RequirementsPanel[i]); box && i < count.size())
            // A box holds no fewer than no pieces and no more than it asks for, whatever a save says: a count
            // past the need would finish the site with its other boxes empty.
            box->CurrentCount = std::clamp(count[i], 0, std::max(0, box->DefaultCount));
}

// Only entries the list already has are written; it is never grown, and a missing box keeps its
// old number. The collected total is not stored, as the ticks add it up again from the boxes.
void CityBuildings::SetData(int /*collected*/, std::vector<int>& count) const {
    for (size_t i = 0; i < RequirementsPanel.size() && i < count.size(); ++i)
        if (const RequiredBox* box = BoxOf(RequirementsPanel[i])) count[i] = box->CurrentCount;
}

void CityBuildings::SaveData() {
    Levels* level = data->CurrentLevel();
    LevelBuildingCount* counts = level ? ListAt(level->BuildingCount, int(buildingEnum)) : nullptr;
    if (counts) SetData(CollectedBuildingCount, counts->BuildingCount);
}

int CityBuildings::SumOfBoxes() const {
    int sum = 0;
    for (const dn::ObjectRef& ref : RequirementsPanel)
        if (const RequiredBox* box = BoxOf(ref)) sum = dn::SaturatingAdd(sum, box->CurrentCount);
    return sum;
}

void CityBuildings::BuildingUpdateLaunchVersion() {
    CollectedBuildingCount = dn::SaturatingAdd(CollectedBuildingCount, SumOfBoxes());
    const int pieceCount = int(BuildingPieces.size());
    // With 7 of 20 delivered and 10 pieces this is 3.5, cut to 3, so a piece appears only when
    // fully earned. At 20 of 20 it is exactly 10, which completes the site. Pieces are only
    // switched on here, never off.
    const int shown =
        TruncateOrMin(float(CollectedBuildingCount) / float(TotalBuildingCount) * float(pieceCount));
    for (int i = 0; i < shown && i < pieceCount; ++i)
        if (dn::GameObject* piece = BuildingPieces[size_t(i)].Get()) piece->SetActive(true);
    if (shown >= pieceCount) Completion();
    EndOfTick();
}

void CityBuildings::BuildingUpdateBigUpdateVersion() {
    CollectedBuildingCount = dn::SaturatingAdd(CollectedBuildingCount, SumOfBoxes());
    const float ratio = float(CollectedBuildingCount) / float(TotalBuildingCount);
    // With a total of zero the ratio is not finite, and the plane stays where it is. Otherwise its
    // height is set outright rather than stepped: 5 of 20 with a BuildingHeight of 8 gives y = 2.
    if (dn::GameObject* plane = RisingPlane.Get(); plane && std::isfinite(ratio)) {
        glm::vec3 p = plane->transform().position();
        p.y = BuildingHeight * ratio;
        plane->transform().SetPosition(p);
    }
    if (ratio >= 1.f) Completion();
    EndOfTick();
}

void CityBuildings::EndOfTick() {
    // Each tick adds the full sum of the boxes, so the total has to start from zero again;
    // otherwise 5 delivered pieces would count as 10 on the next tick.
    CollectedBuildingCount = 0;
    if (carInside_) ShowNeeds();
    const Levels* level = data->CurrentLevel();
    // This also removes a site that was already purchased when the scene loaded, at its first
    // tick. The climb to the topmost parent takes the whole site away, not just this object.
    if (!level || !ListValue(level->BuildingPurchased, int(buildingEnum))) return;
    dn::GameObject* root = &gameObject();
    while (dn::GameObject* up = root->parent()) root = up;
    Destroy(root);
}

// The purchased flag is set as part of the condition, before any payment or event, so a repeated
// call cannot pay twice and OnUnlockBuild listeners find the record up to date.
void CityBuildings::Completion() {
    Levels* level = data->CurrentLevel();
    const int site = int(buildingEnum);
    // A site the record has no place for could never be marked finished, so it would pay on every tick.
    if (level && !ListValue(level->BuildingPurchased, site) &&
        ListSet(level->BuildingPurchased, site, true)) {
        // Reported before BuildingLevel goes up, so the start event carries the level just
        // finished and not the next one.
        if (kit::BVManager* kit = kit::BVManager::instance.Get()) {
            kit->OnGameStarted(data->BuildingLevel);
            kit->OnGameFinished(true, 0.f);
        }
        data->BuildingLevel = dn::SaturatingAdd(data->BuildingLevel, 1);
        data->SetTotalMoney(data->TotalMoney() + float(BuildingValue));
        SpawnValueLabel();
        EventManager::Broadcast(GameEvent::OnUnlockBuild);
        if (BuildCelebration* party = BuildCelebration::Instance()) party->Celebrate(BuildingValue);
        if (kit::AppReview* review = kit::AppReview::Instance()) review->CallReview();
    }
    // Outside the payment block, so the exit event goes out even when nothing was paid, unless the
    // camera is already CMMining.
    CameraManager* cameras = CameraManager::Instance();
    if (cameras && cameras->cMCamEnum != CMCam::CMMining) EventManager::Broadcast(GameEvent::OnBuildingExit);
}

void CityBuildings::SpawnValueLabel() {
    dn::GameObject* car = PenTruck.Get();
    // The label starts 2 units above the car, or above the site when there is no car, and then
    // rises 3 more.
    const glm::vec3 at =
        (car ? car->transform().position() : transform().position()) + glm::vec3(0.f, kLabelRise, 0.f);
    dn::GameObject* label = Instantiate("EarnAmount", at, dn::kNoRotation);
    if (!label) return;
    if (auto* text = label->GetComponentInChildren<dn::TextMesh>()) {
        text->color = kGreen;
        std::string shown = std::to_string(BuildingValue);
        shown.insert(shown.begin(), '$');
        text->text = std::move(shown);
    }
    dn::TweenOptions grow;
    grow.ease = dn::Ease::Spring;
    const dn::ObjectRef labelRef(label);
    // The removal is asked for when the growth ends, after 0.2 s, while the lift still has 0.2 s
    // to go. The label is looked up again because it may be gone by then.
    grow.onComplete = [labelRef] {
        if (dn::GameObject* l = labelRef.Get()) l->world().Destroy(l, kLabelLife);
    };
    dn::ScaleTo(*label, glm::vec3(kLabelScale), 0.2f, std::move(grow));
    dn::TweenOptions lift;
    lift.ease = dn::Ease::Spring;
    dn::MoveTo(*label, at + glm::vec3(0.f, kLabelLift, 0.f), 0.4f, std::move(lift));
}

const char* CityBuildings::SideText() const {
    return buildingSide == BuildingSide::LeftSide ? "LeftSide" : "RightSide";
}

std::vector<SiteHint::Need> CityBuildings::OpenNeeds() const {
    std::vector<SiteHint::Need> needs;
    const GameManager* run = manager.Get();
    if (!run) return needs;
    for (const dn::ObjectRef& ref : RequirementsPanel) {
        const RequiredBox* box = BoxOf(ref);
        if (!box || box->Full()) continue;
        // A negative stock is shown as 0. A box that asks for 10 and holds 4 is listed with 6
        // still to bring.
        needs.push_back({box->BoxIndex, std::max(ListValue(run->data->MinesAmount, box->BoxIndex), 0),
                         box->DefaultCount - box->CurrentCount});
    }
    return needs;
}

void CityBuildings::ShowNeeds() {
    const Levels* level = data->CurrentLevel();
    const bool built = level && ListValue(level->BuildingPurchased, int(buildingEnum));
    // A built site hands over an empty list, so the last tick before it is destroyed leaves no old
    // needs in the hint.
    if (SiteHint* hint = SiteHint::Instance())
        hint->Show(built ? std::vector<SiteHint::Need>{} : OpenNeeds());
}

void CityBuildings::OnTriggerEnter(dn::GameObject& other) {
    if (!other.CompareTag("PenCar")) return;
    carInside_ = true;
    ShowNeeds();
    // The needs show at once, but deliveries wait 1.5 s, so a car that only drives through gives
    // nothing.
    Invoke(
        "StartFlowOnOff", [this] { StartFlowOnOff(); }, kFlowDelay);
    EventManager::Broadcast(GameEvent::OnBuildingEnter, SideText(), RisingPlane.Get());
}

void CityBuildings::OnTriggerStay(dn::GameObject& other) {
    if (!other.CompareTag("PenCar") || !startFlow) return;
    // Progress is not updated here: whatever the boxes take is picked up by the next tick.
    for (const dn::ObjectRef& ref : RequirementsPanel)
        if (RequiredBox* box = BoxOf(ref)) box->PurchaseProcess(&other, BuildingPieces, RisingPlane.Get());
}

void CityBuildings::OnTriggerExit(dn::GameObject& other) {
    if (!other.CompareTag("PenCar")) return;
    carInside_ = false;
    if (SiteHint* hint = SiteHint::Instance()) hint->Hide();
    kit::AdBreak::AtPause();
    EventManager::Broadcast(GameEvent::OnBuildingExit);
    // Without the cancel, a start still pending from a short visit would switch the flow on after
    // the car had left, and the next visit would skip its delay.
    CancelInvoke("StartFlowOnOff");
    startFlow = false;
}

void CityBuildings::StartFlowOnOff() {
    startFlow = true;
    dn::KeyValueStore& prefs = world().prefs();
    // The tutorial arrows change over only at the first flow ever started, as the stored flag ends
    // every later call here.
    if (prefs.GetInt("FirstBuild") != 0) return;
    prefs.SetInt("FirstBuild", 1);
    if (GameManager* run = manager.Get()) {
        if (dn::GameObject* a1 = run->TutorialArrow1.Get()) a1->SetActive(false);
        if (dn::GameObject* a2 = run->TutorialArrow2.Get()) a2->SetActive(true);
    }
}

void BuildingMain::ChildOnOff() {
    dn::GameObject* first = gameObject().GetChild(0);
    // The first child decides for all: if it is on, every child goes off, otherwise every child
    // goes on. Children in mixed states therefore come out alike.
    const bool on = !(first && first->activeSelf());
    for (int i = 0; i < gameObject().childCount(); ++i)
        if (dn::GameObject* child = gameObject().GetChild(i)) child->SetActive(on);
}

}  // namespace deepnib
