#pragma once
// The game's events. The numbers are fixed: traces and tools refer to them.
#include <cstdint>

namespace deepnib {

enum class GameEvent : int32_t {
    OnStart = 0,
    OnFail = 1,  // never raised
    OnWin = 2,   // never raised
    OnPowerUp = 3,
    OnStaminaUp = 4,
    OnIncomeUp = 5,  // never raised
    OnCrash = 6,
    OnEarnMoney = 7,  // never raised
    OnPenPropertiesUpdate = 8,
    OnDig = 9,
    OnFoundTreasure = 10,  // the treasure's money (float)
    OnHighScore = 11,
    OnMineLootBar = 12,  // the material kind (int)
    OnCityView = 13,
    OnMineView = 14,
    OnBuildingEnter = 15,  // the side ("RightSide" or "LeftSide"), the building's rising plane (object)
    OnBuildingExit = 16,
    OnUnlockBuild = 17,
    OnFlowPiece = 18,
    OnDailyGift = 19,
};

constexpr int kGameEventCount = 20;

// The event's name as written above ("OnCrash"); "?" for a value outside the enumeration.
const char* GameEventName(GameEvent gameEvent);

}  // namespace deepnib
