#pragma once
// One small cube of a block pattern, a direct child of the pattern's root (which carries BlockResistance).
// The digger breaks it at its first touch: it pays, throws dust, shakes the camera, raises OnDig, feeds the
// loot bar when the digger's counter is 0, drops out of the block under a small random kick and is gone
// 1.5 s later; one break in eight also shows a floating "$" label. It becomes diggable when its tag turns
// to "Piece", 0 to 0.2 s after it is made. Cost: one one-shot timer and no per-frame hook; until its first
// touch its block keeps it as a row of data, with no timer at all (see BlockResistance).
//
// Its copy of the block's resistance factor is taken from the block when it is read
// (CurrentBlockResistance), not by a repeating 0.1 s timer per piece. A timer's copy lagged the block by an
// arbitrary phase in [0, 0.1 s); a copy taken at the read is what a timer that had just fired would give, so
// the game sees a value it could already see, and tens of thousands of pieces cost no timer fires.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "game/core/GameData.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace dn {
class Random;
}

namespace deepnib {

class BlockResistance;

class Pieces : public dn::Component {
  public:
    GameData* data = &GameData::Shared();
    bool touched = false;         // broken; never broken again
    float currentValue = 0.f;     // dig time gathered by Digging
    float explodeValue = 1.f;     // the dig time at which Digging breaks it
    float TextSpawnTime = 0.f;    // the last delay TextTime gave
    float blockResistance = 0.f;  // copy of the block's resistance factor
    int cubeIndex = 0;            // material kind: the block's CubeIndex - 1

    void Awake() override;  // copies the block's factor and kind
    void Start() override;  // TagActive after 0 .. 0.2 s (DrawTagDelay), unless it took over its tag
    static float DrawTagDelay(dn::Random& random);
    // For a piece built again from its block's row: the tag comes as it would have from a Start at
    // `startTime` in `startFrame` that drew `delay` (at once when that is past), and Start draws nothing.
    void TakeOverTag(float delay, double startTime, uint64_t startFrame);
    void OnDestroy() override;  // wakes its block, which goes once its last piece has gone

    // Breaks it now; CountRatio 0 also raises OnMineLootBar. The caller sets `touched` afterwards.
    void ExplodePieceDelay(int CountRatio);
    void ExplodePiece(int CountRatio);  // breaks it and sets `touched`
    // Gradual digging for a caller that stays on it: twice the frame time per call until explodeValue.
    void Digging(dn::GameObject* other, int CountRatio);
    void SetBlockResistance();       // brings the block's factor up to date and copies it
    float CurrentBlockResistance();  // SetBlockResistance, then the copy: the factor as of now
    void TagActive();                // tag "Piece": diggable from now on
    void DigParticleSpawn();         // dust, pay, camera shake and OnDig of a break
    float TextTime();                // label delay for the current pen; also kept in TextSpawnTime
    // After TextTime(), one time in eight and only once a run may start, a "$amount" label pops up.
    dn::Routine DolarTextSpawn(glm::vec4 textColor, float amount, std::string plusMinus);

  private:
    dn::Ref<BlockResistance> block;
    bool tagTakenOver_ = false;
};

}  // namespace deepnib
