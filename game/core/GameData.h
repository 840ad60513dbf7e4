#pragma once
// The game's one persistent state record: money, upgrade levels, city stage, daily-gift calendar, what was
// dug out, the material stock and the per-city building progress. One shared instance lives for the whole
// process (GameData::Shared()); components keep a `GameData* data` pointing at it. SaveManager writes it to
// GameData.txt and reads it back; the field order below is the key order of that file.
//
// Index safety. Several fields index lists, and their values come from the save file, which may hold
// anything (negative or huge numbers, empty lists). Never index with them directly; use:
// - IncomeIndex into IncomeList: IncomeAt() (clamped: too high pays the top income, negative the first);
// - LevelCount into levels: CurrentLevel() (nullptr: skip the city's saving and restoring);
// - a building's BuildingEnum into a Levels entry, a material kind into MinesAmount, RewardedIndex into
//   CollectedRewardDayBools, PenIndex into the pens, PowerUpIndex / StaminaIndex / IncomeIndex into price
//   tables: ListAt / ListValue / ListSet of ListIndex.h (nothing there: skip, or use the fallback).
#include <optional>
#include <string>
#include <vector>

#include "game/core/ListIndex.h"

namespace deepnib {

// Per purchase box of a building, in the order of the building's boxes: material delivered so far.
struct LevelBuildingCount {
    std::vector<int> BuildingCount;
};

// One city layout's saved progress, indexed by building slot (BuildingEnum).
struct Levels {
    std::vector<int> BuildingCollected;             // the count a building starts from; never written
    std::vector<bool> BuildingPurchased;            // finished and paid out
    std::vector<LevelBuildingCount> BuildingCount;  // the counts of each building's purchase boxes
};

class GameData {
  public:
    // The process's shared record. It starts as a newly made record; StartShared fills in the authored
    // values.
    static GameData& Shared();
    // Returns the shared record to a newly made one (empty lists, zeros, no pen roster).
    static void ResetShared();
    // Resets the shared record and loads the authored first values from <contentDir>/config/GameData.json.
    // Call once at launch, before the boot scene. False (logged, record left newly made) on a content fault.
    static bool StartShared(const std::string& contentDir);

    float TotalMoney() const { return totalMoney; }
    void SetTotalMoney(float value);  // stores 0 below 0 (or for not a number), the largest float above it
    int PenIndex() const { return penIndex; }
    void SetPenIndex(
        int value);  // at most the roster's pen count - 1; no lower bound; unclamped with no roster

    float IncomeAt(int index) const;  // IncomeList[index] with index clamped into the list; 0 when empty
    Levels* CurrentLevel();           // levels[LevelCount], or nullptr when LevelCount is outside levels
    const Levels* CurrentLevel() const;

    void ResetData();         // a fresh game
    void NextCityReset();     // clears what belongs to one city; the stage and gift calendar stay
    void FullSource();        // every material 10000, money 1000000, loot level 9
    void ClearPlayerPrefs();  // deletes every entry of the current World's key/value store

    // Sets every element to its type's default, keeping the length.
    template <class T>
    static void ResetList(std::vector<T>& list) {
        for (size_t i = 0; i < list.size(); ++i) list[i] = T{};
    }

  private:
    friend class GameDataJson;

    float totalMoney = 0.f;

  public:
    int LevelCount = 0;
    int HowManyLevel = 0;
    int UpdateLevelCount = 0;
    int BuildingLevel = 0;
    int PowerUpIndex = 0;
    int StaminaIndex = 0;
    int IncomeIndex = 0;
    int ActiveLootLevelIndex = 0;
    float MaxStamina = 0.f;
    float HighScoreDepth = 0.f;
    float NewZoneCost = 0.f;
    int lastGiftDay = 0;
    int lastGiftMonth = 0;
    int lastGiftYear = 0;
    int RewardedIndex = 0;
    int x2RewardDay = 0;
    int x4RewardDay = 0;
    float x2or4Reward = 0.f;

  private:
    int penIndex = 0;

  public:
    bool NewAreaAvailable = false;
    bool _isTouchedTheMagma = false;
    bool GetFirstDailyReward = false;
    std::vector<std::string> DestroyedBlocks;
    std::vector<std::string> DestroyedTreasures;
    std::vector<float> IncomeList;
    std::vector<int> MinesAmount;
    std::vector<bool> CollectedRewardDayBools;
    std::vector<Levels> levels;

    // Not saved. How many pens the scene's run controller has, for clamping PenIndex: set by it while it
    // exists, cleared when it goes.
    std::optional<int> penCount;
};

// Loads the authored first values from <contentDir>/config/GameData.json into `data`. Every field must be
// present. False, with `data` unchanged and `error` naming the file and the field, on any fault.
bool LoadAuthoredGameData(GameData& data, const std::string& contentDir, std::string& error);

}  // namespace deepnib
