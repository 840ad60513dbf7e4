#pragma once
// The root of a block pattern; its direct children are the pieces. It keeps the block's resistance factor
// (cube factor of its type times pen factor of the current pen; a larger factor is a softer block) and, in
// the first frame after its last piece has gone, records the placeholder it replaced in DestroyedBlocks and
// removes itself.
//
// It works only when there is something to do, so thousands of blocks cost an idle frame nothing. Its first
// Update checks for pieces and then it rests; a piece that goes wakes it for the next frame's check. The
// factor depends only on the block's type, the pen and the scene, so a piece reading it recomputes it then
// (Pieces::SetBlockResistance): the value is the one a per-frame recompute would have left.
//
// Pieces nobody has touched yet are kept as rows of data (dn::ChildRows) rather than objects, so a deep
// mine of them costs little memory. The block draws each piece's tag delay where the piece's own Start
// would have, in the same order, and a piece built again at its first touch takes over its delay and timer
// as if it had never been away.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/GameData.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace dn {
class ChildRows;
}

namespace deepnib {

class BlockResistance : public dn::Component {
  public:
    GameData* data = &GameData::Shared();
    float blockResistance = 0.f;  // cube factor x pen factor
    std::string MainCubeName;     // the placeholder this pattern replaced; set by the digger
    int CubeIndex = 1;            // block type 1 .. 16
    float penResistance = 0.f;    // last pen factor found
    float cubeResistance = 0.f;   // last cube factor found

    void Awake() override;   // checks the type and computes the first factor
    void Start() override;   // keeps its pieces as rows when they all can be
    void Update() override;  // removes an empty block, else recomputes the factor and rests
    int PieceCount() const;  // pieces left, as objects or rows

    float SetCubeResistance();  // by CubeIndex; outside 1 .. 16 the last factor stays
    // By PenIndex: the first city's table of 16 in the scene of build index 1, else a table of 5; outside
    // the table the last factor stays.
    float SetPenResistance();
    void BlockResistanceUpdate();  // blockResistance = SetCubeResistance() x SetPenResistance()

    static float CubeFactor(int cubeIndex, float previous);                     // the cube table
    static float PenFactor(int penIndex, bool firstCityScene, float previous);  // the pen tables

  private:
    void PieceRestored(dn::GameObject& piece, int row);

    dn::Ref<dn::ChildRows> rows_;
    std::vector<float> tagDelays_;  // of each row's piece, drawn at the block's Start
    double startTime_ = 0.0;        // when and in which frame that was
    uint64_t startFrame_ = 0;
};

}  // namespace deepnib
