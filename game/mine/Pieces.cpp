/*
 * Carries a piece from its making to its removal. Awake copies the kind and factor from the parent
 * block, Start or TakeOverTag arranges the tag that makes it diggable, and ExplodePieceDelay does
 * the break: pay and effects first, then loot, then the collider goes and a rigid body and a timed
 * destruction are added. The floating label runs as a coroutine and must end its wait before the
 * piece is destroyed. ExplodePieceDelay does not look at `touched`; the digger tests it before the
 * call and sets it after.
 */
#include "game/mine/Pieces.h"

#include "game/core/EventManager.h"
#include "game/mine/BlockResistance.h"
#include "game/mine/CamRigShake.h"
#include "game/mine/GameManager.h"
#include "game/mine/MoneyLabel.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"
#include "platform/TimerQueue.h"
#include "platform/World.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace deepnib {

namespace {
constexpr float kTagDelayMax = 0.2f;
constexpr float kDustLife = 0.5f;
constexpr float kPieceLife = 1.5f;
constexpr float kShakeIntensity = 0.4f;
constexpr float kShakeTime = 0.4f;
const glm::vec4 kPayGreen(0.f, 1.f, 0.f, 1.f);

// What one break pays now: income of the level times the gift multiplier times the city stage.
float PieceIncome(const GameData& data, const GameManager& run) {
    // For example, an income of 3 with a gift multiplier of 2 and a stage multiplier of 1.5 pays
    // 9.
    return data.IncomeAt(data.IncomeIndex) * data.x2or4Reward * run.LevelIncomeMultiplier;
}

// Debris takes the colour of the piece it came from; the dust of its children, a paler grey of it.
void TintDebris(dn::GameObject& effect, glm::vec4 piece) {
    const glm::vec3 colour(piece);
    if (auto* debris = effect.GetComponent<dn::ParticleEmitter>()) {
        debris->color = glm::vec4(colour, debris->color.a);
        debris->endColor = glm::vec4(colour * 0.7f, debris->endColor.a);
    }
    for (int i = 0; i < effect.childCount(); ++i) {
        dn::GameObject* child = effect.GetChild(i);
        if (auto* dust = child ? child->GetComponent<dn::ParticleEmitter>() : nullptr) {
            // The mix goes 55 percent of the way to a warm grey, so a black piece gives (0.44,
            // 0.429, 0.407). Alpha is left as the template has it, which keeps its fade.
            const glm::vec3 pale = glm::mix(colour, glm::vec3(0.8f, 0.78f, 0.74f), 0.55f);
            dust->color = glm::vec4(pale, dust->color.a);
            dust->endColor = glm::vec4(pale, dust->endColor.a);
        }
    }
}

bool RunMayStart() {
    GameManager* run = GameManager::Instance();
    return run && run->GameReadyToStart();
}
}  // namespace

void Pieces::Awake() {
    dn::GameObject* parent = gameObject().parent();
    block = parent ? parent->GetComponent<BlockResistance>() : nullptr;
    if (BlockResistance* b = block.Get()) {
        blockResistance = b->blockResistance;
        // The block's index is one above the loot list's: CubeIndex 1 is kind 0. Without a block
        // both the kind and the factor stay 0.
        cubeIndex = b->CubeIndex - 1;
    } else {
        DN_ERROR("the piece \"%s\" is not a direct child of a block pattern with BlockResistance",
                 gameObject().name().c_str());
    }
}

float Pieces::DrawTagDelay(dn::Random& random) {
    return random.Range(0.f, kTagDelayMax);
}

void Pieces::Start() {
    if (tagTakenOver_) return;
    Invoke(
        "TagActive", [this] { TagActive(); }, DrawTagDelay(world().random()));
}

void Pieces::TakeOverTag(float delay, double startTime, uint64_t startFrame) {
    // Must be set before Start runs, or Start would draw a second delay and queue the tag again.
    tagTakenOver_ = true;
    if (world().timers().WouldHaveFired(startTime, delay, startFrame))
        TagActive();
    else
        InvokeAsOf(
            "TagActive", [this] { TagActive(); }, delay, startTime, startFrame);
}

void Pieces::OnDestroy() {
    if (BlockResistance* b = block.Get()) b->Wake();
}

void Pieces::SetBlockResistance() {
    if (BlockResistance* b = block.Get()) {
        b->BlockResistanceUpdate();
        blockResistance = b->blockResistance;
    }
}

float Pieces::CurrentBlockResistance() {
    SetBlockResistance();
    return blockResistance;
}

void Pieces::TagActive() {
    gameObject().SetTag("Piece");
}

void Pieces::ExplodePiece(int CountRatio) {
    ExplodePieceDelay(CountRatio);
    touched = true;
}

void Pieces::Digging(dn::GameObject*, int CountRatio) {
    // Adds twice the frame time, so the default explodeValue of 1 is reached after about half a
    // second of calls made once per frame.
    currentValue += 2.f * time().deltaTime;
    if (explodeValue <= currentValue) {
        ExplodePieceDelay(CountRatio);
        touched = true;
    }
}

void Pieces::DigParticleSpawn() {
    dn::World& w = world();
    const glm::vec3 at = transform().position() + glm::vec3(0.f, 0.f, -0.5f);
    if (dn::GameObject* dust = w.Instantiate("DigParticle", at, dn::kNoRotation)) {
        if (const auto* look = gameObject().GetComponent<dn::MeshRenderer>())
            TintDebris(*dust, look->color());
        w.Destroy(dust, kDustLife);
    }
    // Pay needs a run that may start; the dust, the shake and OnDig happen without one. The
    // maximum keeps the total from going below 0.
    GameManager* run = GameManager::Instance();
    if (run && run->GameReadyToStart())
        data->SetTotalMoney(std::max(0.f, data->TotalMoney() + PieceIncome(*data, *run)));
    if (CamRigShake* shake = CamRigShake::Instance()) shake->ShakeCamera(kShakeIntensity, kShakeTime);
    EventManager::Broadcast(GameEvent::OnDig);
}

void Pieces::ExplodePieceDelay(int CountRatio) {
    DigParticleSpawn();
    // The digger passes a counter that cycles from 0 to 4, so about one break in five brings loot.
    if (CountRatio == 0 && RunMayStart()) EventManager::Broadcast(GameEvent::OnMineLootBar, cubeIndex);
    // Off at once, so the rest of this step's contacts skip it, and gone at the end of the frame.
    if (auto* collider = gameObject().GetComponent<dn::Collider>()) {
        collider->SetEnabled(false);
        Destroy(collider);
    }
    dn::Random& random = world().random();
    const float x = random.Range(-1.f, 1.f);
    const float y = random.Range(1.f, 2.f);
    const float z = random.Range(-1.f, -0.5f);
    gameObject().AddComponent<dn::Rigidbody>()->AddForce(glm::vec3(x, y, z), dn::ForceMode::Impulse);
    Destroy(&gameObject(), kPieceLife);
    GameManager* run = GameManager::Instance();
    // Worked out now and handed to the coroutine, so a change of income or gift during the wait
    // does not alter the label.
    const float amount = run ? PieceIncome(*data, *run) : 0.f;
    StartCoroutine(DolarTextSpawn(kPayGreen, amount, "+"));
}

float Pieces::TextTime() {
    switch (data->PenIndex()) {
        case 0:
            TextSpawnTime = 0.5f;
            break;
        case 1:
            TextSpawnTime = 0.55f;
            break;
        case 2:
            TextSpawnTime = 0.65f;
            break;
        default:
            TextSpawnTime = 0.7f;
            break;
    }
    return TextSpawnTime;
}

dn::Routine Pieces::DolarTextSpawn(glm::vec4 textColor, float amount, std::string) {
    // The longest wait, 0.7 s, ends well before the piece's 1.5 s life, so the piece is still
    // there to give the label its position.
    co_await dn::WaitForSeconds(TextTime());
    // Drawn before the run check, so the random sequence advances by the same step whether or not
    // a run may start.
    const bool drawn = world().random().Range(0, 8) == 0;
    if (!drawn || !RunMayStart()) co_return;
    // Sized by the pen's label delay (0.5 to 0.7), so a stronger pen's labels stand larger.
    SpawnMoneyLabel(world(), transform().position(), textColor, amount, {TextTime(), 0.4f, 1.f});
}

}  // namespace deepnib
