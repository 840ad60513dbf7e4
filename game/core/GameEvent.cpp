/*
 * Turns an event number into its printable name by indexing a fixed table, with a range check
 * first.
 */
#include "game/core/GameEvent.h"

namespace deepnib {

const char* GameEventName(GameEvent gameEvent) {
    // Position is the event's number, so OnCrash = 6 is the seventh entry; a missing name at the
    // end would still compile and be returned as null.
    static const char* const kNames[kGameEventCount] = {
        "OnStart",         "OnFail",          "OnWin",
        "OnPowerUp",       "OnStaminaUp",     "OnIncomeUp",
        "OnCrash",         "OnEarnMoney",     "OnPenPropertiesUpdate",
        "OnDig",           "OnFoundTreasure", "OnHighScore",
        "OnMineLootBar",   "OnCityView",      "OnMineView",
        "OnBuildingEnter", "OnBuildingExit",  "OnUnlockBuild",
        "OnFlowPiece",     "OnDailyGift",
    };
    const int i = int(gameEvent);
    return i >= 0 && i < kGameEventCount ? kNames[i] : "?";
}

}  // namespace deepnib
