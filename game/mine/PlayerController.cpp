/*
 * Drives the digger through per-frame motion, trigger contacts and bus events. Contacts feed the
 * motion: DigPiece lists the pieces touched and takes the factor of their block, and Update turns
 * the list's length and that factor into fall and spin. A broken piece goes on existing for 1.5 s,
 * so the length follows how many were hit in about that time. Power-up, city view and crash all
 * bring the object back by tween to previousPosition, the place Awake stored.
 */
#include "game/mine/PlayerController.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "game/core/EventManager.h"
#include "game/mine/BlockResistance.h"
#include "game/mine/CameraManager.h"
#include "game/mine/EndlessSpawn.h"
#include "game/mine/GameManager.h"
#include "game/mine/MainCube.h"
#include "game/mine/Pieces.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/media/Haptics.h"
#include "platform/tween/Tweens.h"
#include "services/AdBreak.h"
#include "services/AdsManager.h"
#include "services/BVManager.h"

namespace deepnib {

namespace {
constexpr float kOpenGroundFactor = 15.f;
constexpr int kOpenGroundPieces = 7;
constexpr float kFallPerSpeed = 0.05f;
constexpr float kSpinPerSpeed = 80.f;
constexpr float kPowerUpGlideSpeed = 15.f;
constexpr float kCityViewGlide = 2.f;
constexpr int kCrashPulseMs = 200;

dn::TweenOptions Eased(dn::Ease ease, float delay = 0.f) {
    dn::TweenOptions options;
    options.ease = ease;
    options.delay = delay;
    return options;
}
}  // namespace

void PlayerController::Awake() {
    world().SetTargetFrameRate(60);
    manager = FindObjectOfType<GameManager>();
    previousPosition = transform().position();
}

void PlayerController::Update() {
    GameManager* run = manager.Get();
    if (run && run->GameStarted() && run->PlayerAvailable() && CameraManager::InMine()) {
        // The ladder reads the piece count before this frame's upkeep, so pieces gone since the last frame
        // still count.
        const float step = run->speed() * SpeedMultiplier() * time().deltaTime;
        dn::Transform& t = transform();
        glm::vec3 p = t.position();
        // With a run speed of 2, a factor of 15 and a frame of 1/60 s, step is 0.5: the digger
        // falls 0.025 units and turns 40 degrees.
        p.y -= step * kFallPerSpeed;
        const glm::quat spin = glm::angleAxis(glm::radians(step * kSpinPerSpeed), glm::vec3(0.f, 1.f, 0.f));
        t.SetPositionAndLocalRotation(p, t.localRotation() * spin);
    }
    // Runs whether or not the digger moved, so destroyed pieces leave the count even between runs.
    std::erase_if(CollisionPieces, [](const dn::ObjectRef& piece) { return !piece; });
    // A piece without a block gives 0, which would hold the speed at 0 once more than seven pieces
    // are listed.
    if (resistanceMultiplier == 0.f) resistanceMultiplier = 1.f;
}

float PlayerController::SpeedMultiplier() const {
    const int n = int(CollisionPieces.size());
    const float r = resistanceMultiplier;
    // Open ground returns its factor alone; the resistance plays no part until an eighth piece is
    // listed.
    if (n <= kOpenGroundPieces) return kOpenGroundFactor;
    // With the default thresholds, 22 pieces first fall under speed4 (24), so a resistance of 0.5
    // gives 0.5 * 1.2 = 0.6.
    if (n < speed1) return r * 1.8f;
    if (n < speed2) return r * 1.6f;
    if (n < speed3) return r * 1.4f;
    if (n < speed4) return r * 1.2f;
    if (n < speed5) return r;
    if (n < speed6) return r * 0.8f;
    if (n < speed7) return r * 0.7f;
    return r * 0.6f;
}

void PlayerController::CollisionWithPieces(dn::GameObject* piece) {
    const dn::ObjectRef ref(piece);
    if (std::find(CollisionPieces.begin(), CollisionPieces.end(), ref) == CollisionPieces.end())
        CollisionPieces.push_back(ref);
}

float PlayerController::DepthDistance() const {
    return dn::Distance(transform().position(), previousPosition);
}

// The tag alone picks the branch, so a piece met before TagActive has run matches none and is left
// whole.
void PlayerController::OnTriggerEnter(dn::GameObject& other) {
    if (other.CompareTag("Piece"))
        DigPiece(other);
    else if (other.CompareTag("MainCube"))
        ReplaceCube(other);
    else if (other.CompareTag("SpawnNewPattern"))
        SpawnBelow(other);
}

void PlayerController::DigPiece(dn::GameObject& piece) {
    Pieces* p = piece.GetComponent<Pieces>();
    if (!p) return;
    if (!p->touched) {
        p->ExplodePieceDelay(DigCountRatio);
        p->touched = true;
    }
    // Advances at each contact with a piece, already broken or not, after the break has used the
    // old value: contacts 1, 6 and 11 see 0.
    DigCountRatio = DigCountRatio < 4 ? DigCountRatio + 1 : 0;
    CollisionWithPieces(&piece);
    resistanceMultiplier = p->CurrentBlockResistance();
}

void PlayerController::ReplaceCube(dn::GameObject& cube) {
    GameManager* run = manager.Get();
    const MainCube* mainCube = cube.GetComponent<MainCube>();
    if (!run || !mainCube) return;
    const dn::TemplateRef* pattern = ListAt(run->PiecesBox, mainCube->CubeIndex);
    if (!pattern) {
        DN_ERROR("the placeholder \"%s\" has CubeIndex %d, but PiecesBox holds %zu patterns; it stays",
                 cube.name().c_str(), mainCube->CubeIndex, run->PiecesBox.size());
        return;
    }
    const int quarterTurns = random().Range(0, 4);
    // Whole quarter turns (0, 90, 180 or 270 degrees) vary the pattern while its sides stay
    // parallel to the axes.
    const glm::quat turn = glm::angleAxis(glm::radians(90.f * float(quarterTurns)), glm::vec3(0.f, 1.f, 0.f));
    dn::GameObject* spawned = Instantiate(*pattern, cube.transform().position(), turn);
    if (spawned) {
        if (auto* block = spawned->GetComponent<BlockResistance>()) block->MainCubeName = cube.name();
        run->addedPieces.push_back(spawned);
    }
    run->passiveBlocks.push_back(&cube);
    Destroy(&cube);
}

void PlayerController::SpawnBelow(dn::GameObject& trigger) {
    dn::GameObject* parent = trigger.parent();
    if (auto* spawner = parent ? parent->GetComponent<EndlessSpawn>() : nullptr) spawner->SpawnNewPattern();
    // Removed after use so that a later contact cannot ask for a second pattern.
    Destroy(&trigger);
}

void PlayerController::OnPowerUp() {
    // The time grows with the distance to hold the speed steady: 45 units take 3 s. OnCityView
    // instead takes the same time from any depth.
    dn::MoveTo(gameObject(), previousPosition, DepthDistance() / kPowerUpGlideSpeed, Eased(dn::Ease::Linear));
}

void PlayerController::OnCityView() {
    dn::MoveTo(gameObject(), previousPosition, kCityViewGlide, Eased(dn::Ease::Linear));
}

void PlayerController::TakePenLook(dn::GameObject& explosion, const dn::GameObject* pen) {
    dn::GameObject* shards = explosion.Find("Shards");
    const dn::GameObject* parts = pen ? pen->Find("Look") : nullptr;
    if (!shards || !parts) return;
    for (int i = 0; i < shards->childCount(); ++i) {
        dn::GameObject* shard = shards->GetChild(i);
        auto* look = shard ? shard->GetComponent<dn::MeshRenderer>() : nullptr;
        if (!look) continue;
        // "Body2" is a piece of the pen's "Body".
        std::string_view part = shard->name();
        while (!part.empty() && std::isdigit(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
        // A shard whose name matches no part keeps the look its template gave it.
        const dn::GameObject* source = parts->Find(part);
        if (const auto* from = source ? source->GetComponent<dn::MeshRenderer>() : nullptr) {
            look->SetColor(from->color());
            look->SetGloss(from->gloss());
            look->SetGlow(from->glow());
        }
    }
}

void PlayerController::OnCrash() {
    dn::Haptics::Pulse(kCrashPulseMs);
    kit::AdBreak::AtPause();
    // Overlapping crashes share the scale taken by the first. One that came 0.05 s later would
    // find the linear 0.1 s shrink half done and read about half the size.
    if (crashesRunning_++ == 0) crashScale_ = transform().localScale();
    const glm::vec3 fullScale = crashScale_;
    dn::ScaleTo(gameObject(), glm::vec3(0.f), 0.1f, Eased(dn::Ease::Linear));
    GameManager* run = manager.Get();
    if (!explodePen.empty()) {
        if (dn::GameObject* explosion = Instantiate(explodePen, transform().position(), dn::kNoRotation)) {
            TakePenLook(*explosion, run ? run->CurrentPen.Get() : nullptr);
            Destroy(explosion, 3.f);
        }
    }
    if (run) run->DiggerAway();
    // The 2 s delay and the 1 s flight add up to the explosion's 3 s life, so the shards go as the
    // digger arrives.
    dn::TweenOptions flyHome = Eased(dn::Ease::OutExpo, 2.f);
    // The callbacks run seconds later, so they hold a testable reference and their own copy of the
    // scale; if the digger is gone by then, they do nothing.
    const dn::Ref<PlayerController> self(this);
    flyHome.onComplete = [self, fullScale] {
        PlayerController* player = self.Get();
        if (!player) return;
        dn::TweenOptions grow = Eased(dn::Ease::Spring);
        grow.onComplete = [self] {
            // Counted down only once the growth is done, because until then the current scale is
            // not the full one and a new crash must not take it.
            if (PlayerController* grown = self.Get())
                grown->crashesRunning_ = std::max(0, grown->crashesRunning_ - 1);
        };
        dn::ScaleTo(player->gameObject(), fullScale, 0.5f, std::move(grow));
        // Called as the growth begins, so the digger is handed back 0.5 s before it reaches full
        // size.
        if (GameManager* owner = player->manager.Get()) owner->DiggerBack();
    };
    dn::MoveTo(gameObject(), previousPosition, 1.f, std::move(flyHome));
}

}  // namespace deepnib
