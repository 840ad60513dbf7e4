/*
 * Drives the city car and handles its visit to the mine area. Update turns the stick into a
 * clamped move and a smoothed turn, then notes whether the car has left the area. OnTriggerEnter
 * starts a pulse whose end calls MineView; the broadcast comes back through the bus to OnMineView,
 * which hides the stick's panel and so stops the driving. Boxes call PieceFlow for the flying
 * pieces, and TruckSound polls the camera separately.
 */
#include "game/city/PenCarController.h"

#include <algorithm>

#include "game/core/EventManager.h"
#include "game/mine/CameraManager.h"
#include "game/mine/GameManager.h"
#include "platform/KeyValueStore.h"
#include "platform/MathUtil.h"
#include "platform/Outline.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/FloatingJoystick.h"
#include "services/AdBreak.h"

namespace deepnib {

namespace {
constexpr float kTurnRate = 20.f;
constexpr float kFlowChance = 0.2f;
constexpr float kPieceJumpPower = 3.f;
constexpr float kPieceJumpTime = 1.f;
constexpr float kTargetSpread = 3.f;
constexpr float kMinePulse = 0.2f;  // the punch goes towards 1.2 times the scale
constexpr float kMinePulseTime = 0.8f;
constexpr float kSoundPeriod = 0.5f;

// A reference whose object is gone counts as inactive.
bool ActiveInScene(const dn::ObjectRef& ref) {
    dn::GameObject* o = ref.Get();
    return o && o->activeInHierarchy();
}
}  // namespace

void PenCarController::Awake() {
    manager = FindObjectOfType<GameManager>();
}

void PenCarController::Update() {
    // With the stick released nothing below runs, so the clear-of-area check also waits until the
    // car is driven again.
    if (!ActiveInScene(joystickPanel) || !ActiveInScene(joystcikBg)) return;
    dn::FloatingJoystick* stick = floatingStick.Get();
    const glm::vec3 d = stick ? glm::vec3(stick->Horizontal(), 0.f, stick->Vertical()) : glm::vec3(0.f);
    const float dt = time().deltaTime;
    GameManager* run = manager.Get();
    const bool wide = run && run->data->NewAreaAvailable;
    glm::vec3 p = transform().position();
    // Each axis is clamped on its own, so a car pushed diagonally against a limit slides along it.
    // At speed 10, half deflection and a 0.02 s frame it moves 0.1 units.
    p.x = std::clamp(p.x + dt * d.x * float(speed), kMinX, kMaxX);
    p.z = std::clamp(p.z + dt * d.z * float(speed), kMinZ, wide ? kMaxZWide : kMaxZ);
    transform().SetPosition(p);
    // Covers a share of the remaining turn each frame: a third at 60 frames per second (20 / 60).
    // The cap at 1 keeps frames longer than 0.05 s from turning past the target.
    transform().SetRotation(
        dn::Slerp(transform().rotation(), dn::LookRotation(d), std::min(1.f, dt * kTurnRate)));
    // Checked after the move so it sees the new position. This is the only place that sets the
    // flag again after a visit cleared it.
    if (!mineAreaClear_ && ClearOfMineArea()) mineAreaClear_ = true;
}

// Compares the car's distance from the area's rectangle with its half diagonal. For an area half 4
// wide and a car of half extents 1.5 and 2, reach is 2.5: a centre 7 away along x is 3 outside and
// clear, one 6 away is 2 outside and not. With no area or collider to measure the answer is true,
// so the next visit is not blocked.
bool PenCarController::ClearOfMineArea() const {
    dn::GameObject* area = mineArea_.Get();
    const auto* trigger = area ? area->GetComponent<dn::BoxCollider>() : nullptr;
    const auto* own = gameObject().GetComponent<dn::BoxCollider>();
    if (!trigger || !own) return true;
    // The city's triggers are never turned, so the area's box is its x-z rectangle; the car's box reaches at
    // most its half diagonal from its centre whichever way it faces.
    const glm::vec3 centre = area->transform().TransformPoint(trigger->center);
    const glm::vec3 half = glm::abs(trigger->size * 0.5f * area->transform().lossyScale());
    const glm::vec3 ownHalf = glm::abs(own->size * 0.5f * transform().lossyScale());
    const float reach = glm::length(glm::vec2(ownHalf.x, ownHalf.z));
    const glm::vec3 p = transform().TransformPoint(own->center);
    // Zero while the centre lies within the rectangle's span on that axis, so beside an edge only
    // the other axis counts and at a corner both do.
    const float outX = std::max(0.f, std::abs(p.x - centre.x) - half.x);
    const float outZ = std::max(0.f, std::abs(p.z - centre.z) - half.z);
    return glm::length(glm::vec2(outX, outZ)) > reach;
}

void PenCarController::PieceFlow(dn::GameObject& target) {
    dn::Random& rng = random();
    // Purely visual: the caller has already moved the material, so leaving early here loses
    // nothing.
    if (!(rng.Value() < kFlowChance) || pieces.empty()) return;
    // The index stays valid because the integer Range leaves out its upper end.
    const dn::TemplateRef& kind = pieces[size_t(rng.Range(0, int(pieces.size())))];
    dn::GameObject* spawn = pieceSpawnPoint.Get();
    const glm::vec3 base = spawn ? spawn->transform().position() : transform().position();
    const float dx = rng.Range(-1.f, 1.f);
    const float dz = rng.Range(-1.f, 1.f);
    const glm::vec3 at = base + glm::vec3(dx, 1.f, dz);
    dn::GameObject* piece = Instantiate(kind, at, dn::kNoRotation);
    if (!piece) return;
    dn::GameObject* puff = Instantiate("PieceFlow", at, dn::kNoRotation);
    const float tx = rng.Range(-kTargetSpread, kTargetSpread);
    const float ty = rng.Range(-kTargetSpread, kTargetSpread);
    const dn::ObjectRef pieceRef(piece), puffRef(puff);
    dn::TweenOptions options;
    // The piece and its puff go together when the jump lands; both are looked up again since they
    // may have vanished in that second.
    options.onComplete = [pieceRef, puffRef] {
        if (dn::GameObject* p = pieceRef.Get()) p->world().Destroy(p);
        if (dn::GameObject* f = puffRef.Get()) f->world().Destroy(f);
    };
    dn::JumpTo(*piece, target.transform().position() + glm::vec3(tx, ty, 0.f), kPieceJumpPower, 1,
               kPieceJumpTime, std::move(options));
}

void PenCarController::MineView() {
    EventManager::Broadcast(GameEvent::OnMineView);
}

void PenCarController::OnCityView() {
    if (dn::GameObject* panel = joystickPanel.Get()) panel->SetActive(true);
    OnOutline();
}

void PenCarController::OnMineView() {
    if (dn::GameObject* panel = joystickPanel.Get()) panel->SetActive(false);
    OffOutline();
}

void PenCarController::OnOutline() {
    SetOutlines(true);
}

void PenCarController::OffOutline() {
    SetOutlines(false);
}

void PenCarController::SetOutlines(bool on) {
    // Entries whose object is gone or has no Outline are skipped.
    for (const dn::ObjectRef& ref : outlineObjects)
        if (dn::GameObject* o = ref.Get())
            if (auto* outline = o->GetComponent<dn::Outline>()) outline->SetEnabled(on);
}

void PenCarController::OnTriggerEnter(dn::GameObject& other) {
    if (!other.CompareTag("MineArea") || !mineAreaClear_) return;
    // Cleared before the pulse starts, because the pulse scales the trigger and can make the car
    // enter it again.
    mineAreaClear_ = false;
    mineArea_ = &other;
    kit::AdBreak::AtPause();
    // The car may be gone when the pulse ends 0.8 s later, so the callback finds the controller
    // afresh instead of capturing this.
    const dn::ObjectRef self(&gameObject());
    dn::TweenOptions options;
    options.onComplete = [self] {
        if (dn::GameObject* car = self.Get())
            if (auto* controller = car->GetComponent<PenCarController>()) controller->MineView();
    };
    dn::PunchScale(other, other.transform().localScale() * kMinePulse, kMinePulseTime, 10, 1.f,
                   std::move(options));
    dn::KeyValueStore& prefs = world().prefs();
    // Runs once, on the first visit after "FirstBuild" is set. An earlier visit leaves
    // "FirstMineArea" at 0, so the arrows stay until a later one.
    if (prefs.GetInt("FirstMineArea") == 0 && prefs.GetInt("FirstBuild") == 1) {
        prefs.SetInt("FirstMineArea", 1);
        if (GameManager* run = manager.Get()) {
            if (dn::GameObject* a1 = run->TutorialArrow1.Get()) a1->SetActive(false);
            if (dn::GameObject* a2 = run->TutorialArrow2.Get()) a2->SetActive(false);
        }
    }
}

void TruckSound::Start() {
    InvokeRepeating(
        "SoundCheck", [this] { SoundCheck(); }, kSoundPeriod, kSoundPeriod);
}

void TruckSound::SoundCheck() {
    auto* source = gameObject().GetComponent<dn::AudioSource>();
    if (!source) return;
    CameraManager* cameras = CameraManager::Instance();
    // Without a camera manager the source is switched off as well.
    source->SetEnabled(cameras && cameras->cMCamEnum != CMCam::CMMining);
}

}  // namespace deepnib
