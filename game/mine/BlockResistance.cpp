/*
 * Finds a block's resistance by table lookup and stores its untouched pieces as rows. Awake
 * computes the first factor; Start then compacts the children and draws a tag delay for each row,
 * which PieceRestored hands to the piece when it is rebuilt. Update relies on PieceCount, which
 * adds objects and rows, to tell when the block is dug out.
 */
#include "game/mine/BlockResistance.h"

#include <array>

#include "game/mine/ObsidienBlock.h"
#include "game/mine/Pieces.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ChildRows.h"

namespace deepnib {

namespace {
// Entry 0 belongs to block type 1, so type 6 has the neutral factor 1.0 and higher types are
// harder.
constexpr std::array<float, 16> kCubeFactors = {2.5f,  2.2f, 1.9f, 1.6f, 1.3f, 1.0f,  0.8f, 0.7f,
                                                0.65f, 0.6f, 0.5f, 0.4f, 0.3f, 0.25f, 0.2f, 0.15f};
// Indexed by the pen from 0 without a shift: here pen 3 is neutral, in the shorter table below pen
// 1.
constexpr std::array<float, 16> kFirstCityPenFactors = {0.5f, 0.65f, 0.85f, 1.0f, 1.2f, 1.4f, 1.5f, 1.7f,
                                                        1.8f, 2.0f,  2.1f,  2.3f, 2.5f, 2.6f, 2.8f, 3.0f};
constexpr std::array<float, 5> kLaterCityPenFactors = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f};
constexpr int kFirstCityBuildIndex = 1;

// Outside the table the caller's last value comes back: CubeIndex 17 asks for entry 16, which does
// not exist, and cubeResistance stays as it was.
template <size_t N>
float Lookup(const std::array<float, N>& table, int index, float previous) {
    return index >= 0 && size_t(index) < N ? table[size_t(index)] : previous;
}
}  // namespace

float BlockResistance::CubeFactor(int cubeIndex, float previous) {
    return Lookup(kCubeFactors, cubeIndex - 1, previous);
}

float BlockResistance::PenFactor(int penIndex, bool firstCityScene, float previous) {
    return firstCityScene ? Lookup(kFirstCityPenFactors, penIndex, previous)
                          : Lookup(kLaterCityPenFactors, penIndex, previous);
}

void BlockResistance::Awake() {
    if (CubeIndex < 1 || CubeIndex > 16)
        DN_ERROR("the block pattern \"%s\" has CubeIndex %d; block types run from 1 to 16",
                 gameObject().name().c_str(), CubeIndex);
    BlockResistanceUpdate();
}

namespace {
// A piece whose Start only sets its tag timer, which the block then keeps for it, and which a touch brings
// back whole: hard pieces too, whose crash is a trigger handler.
bool IsPlainPiece(const dn::GameObject& child) {
    // Types are matched exactly, so a class derived from Pieces, or any further component, keeps
    // the child from counting as plain. A child without Pieces does not count either.
    bool piece = false;
    for (const auto& c : child.components()) {
        if (dn::detail::IsExactly<Pieces>(c->type()))
            piece = true;
        else if (!dn::detail::IsExactly<dn::BoxCollider>(c->type()) &&
                 !dn::detail::IsExactly<dn::MeshRenderer>(c->type()) &&
                 !dn::detail::IsExactly<ObsidienBlock>(c->type()))
            return false;
    }
    return piece;
}
}  // namespace

void BlockResistance::Start() {
    // The callback holds a Ref rather than a bare pointer, so a restore after the block has gone
    // does nothing.
    dn::ChildRows* rows = dn::ChildRows::Compact(
        gameObject(), IsPlainPiece, [self = dn::Ref<BlockResistance>(this)](dn::GameObject& piece, int row) {
            if (BlockResistance* block = self.Get()) block->PieceRestored(piece, row);
        });
    if (!rows) return;
    rows_ = rows;
    // The pieces' Starts come straight after this one and would each draw their delay in child order.
    startTime_ = time().time;
    startFrame_ = time().frameCount;
    // One delay per row, in row order, because PieceRestored uses the row number as the index.
    tagDelays_.resize(size_t(rows->size()));
    for (float& delay : tagDelays_) delay = Pieces::DrawTagDelay(random());
}

void BlockResistance::PieceRestored(dn::GameObject& piece, int row) {
    // The block's start time and frame go along, so the tag timer runs from then and not from the
    // moment of the touch.
    if (auto* p = piece.GetComponent<Pieces>())
        p->TakeOverTag(tagDelays_[size_t(row)], startTime_, startFrame_);
}

int BlockResistance::PieceCount() const {
    const dn::ChildRows* rows = rows_.Get();
    return gameObject().childCount() + (rows ? rows->RowCount() : 0);
}

void BlockResistance::Update() {
    // Rows count as well: a block with no child objects but 40 rows is still full and must not be
    // removed.
    if (PieceCount() == 0) {
        data->DestroyedBlocks.push_back(MainCubeName);
        Destroy(&gameObject());
        return;
    }
    BlockResistanceUpdate();
    Rest();
}

float BlockResistance::SetCubeResistance() {
    cubeResistance = CubeFactor(CubeIndex, cubeResistance);
    return cubeResistance;
}

float BlockResistance::SetPenResistance() {
    penResistance =
        PenFactor(data->PenIndex(), world().activeSceneBuildIndex() == kFirstCityBuildIndex, penResistance);
    return penResistance;
}

void BlockResistance::BlockResistanceUpdate() {
    // Type 2 with pen index 4 gives 2.2 x 1.2 = 2.64 in the first city and 2.2 x 2.5 = 5.5 in a
    // later one.
    blockResistance = SetCubeResistance() * SetPenResistance();
}

}  // namespace deepnib
