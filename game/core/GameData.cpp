#include "game/core/GameData.h"

#include <algorithm>
#include <limits>

#include "game/core/GameDataJson.h"
#include "platform/JsonText.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/World.h"

namespace deepnib {

GameData& GameData::Shared() {
    static GameData shared;
    return shared;
}

void GameData::ResetShared() {
    // This assigns into the same object, so pointers to the record stay valid, but pointers into
    // its lists, such as one from CurrentLevel, do not.
    Shared() = GameData{};
}

bool GameData::StartShared(const std::string& contentDir) {
    ResetShared();
    std::string error;
    if (LoadAuthoredGameData(Shared(), contentDir, error)) return true;
    DN_ERROR("%s", error.c_str());
    return false;
}

// NaN fails the value >= 0 test and so takes the 0 branch; a test for value < 0 would let it
// through to min.
void GameData::SetTotalMoney(float value) {
    // Money held at the largest float rather than infinity, which the save could not hold.
    totalMoney = value >= 0.f ? std::min(value, std::numeric_limits<float>::max()) : 0.f;
}

void GameData::SetPenIndex(int value) {
    penIndex = penCount ? std::min(value, *penCount - 1) : value;
}

float GameData::IncomeAt(int index) const {
    if (IncomeList.empty()) return 0.f;
    // With 4 entries, index 9 reads entry 3 and -2 reads entry 0. The empty check has to come
    // first, since clamp is undefined when its upper bound is -1 and its lower bound 0.
    return IncomeList[size_t(std::clamp(index, 0, int(IncomeList.size()) - 1))];
}

Levels* GameData::CurrentLevel() {
    return ListAt(levels, LevelCount);
}

const Levels* GameData::CurrentLevel() const {
    return ListAt(levels, LevelCount);
}

void GameData::ResetData() {
    // A fresh game clears everything a new city clears, and the game-wide progress besides.
    NextCityReset();
    NewZoneCost = 10000.f;
    lastGiftDay = 0;
    lastGiftMonth = 0;
    lastGiftYear = 0;
    RewardedIndex = 0;
    x2RewardDay = 0;
    x4RewardDay = 0;
    UpdateLevelCount = 1;
    BuildingLevel = 0;
    x2or4Reward = 1.f;
    NewAreaAvailable = false;
    _isTouchedTheMagma = false;
    GetFirstDailyReward = false;
}

void GameData::NextCityReset() {
    totalMoney = 0.f;
    StaminaIndex = 0;
    IncomeIndex = 0;
    PowerUpIndex = 0;
    SetPenIndex(0);
    HighScoreDepth = 0.f;
    ActiveLootLevelIndex = 0;
    DestroyedBlocks.clear();
    DestroyedTreasures.clear();
    ResetList(MinesAmount);
    // HowManyLevel comes from the file too; never walk past the entries that exist.
    const int count = std::min(HowManyLevel, int(levels.size()));
    // A negative HowManyLevel makes no passes. ResetList keeps the lengths, so building slots and
    // box positions still match afterwards.
    for (int i = 0; i < count; ++i) {
        ResetList(levels[size_t(i)].BuildingPurchased);
        for (LevelBuildingCount& box : levels[size_t(i)].BuildingCount) ResetList(box.BuildingCount);
    }
}

void GameData::FullSource() {
    std::fill(MinesAmount.begin(), MinesAmount.end(), 10000);
    totalMoney = 1000000.f;
    ActiveLootLevelIndex = 9;
}

// Only the key/value store is emptied; the record in memory keeps its values.
void GameData::ClearPlayerPrefs() {
    dn::World* world = dn::World::Current();
    if (!world) {
        DN_WARN("ClearPlayerPrefs: there is no World, so there is no key/value store to clear");
        return;
    }
    world->prefs().DeleteAll();
}

bool LoadAuthoredGameData(GameData& data, const std::string& contentDir, std::string& error) {
    const std::string file = contentDir + "/config/GameData.json";
    // Read as any content file is: only a regular file, within the content limits, so a FIFO in its place
    // cannot block the launch.
    std::string text;
    if (!dn::ReadJsonText(file, dn::kContentJsonLimits, text, error)) return false;
    GameData authored = data;
    std::string fault;
    if (!GameDataJson::Read(authored, text, fault, true)) {
        error = file + ": " + fault;
        return false;
    }
    // What the city and the upgrade code count on; the save file may break these, the authored values not.
    if (!ListAt(authored.levels, authored.LevelCount))
        fault =
            "key \"LevelCount\": " + std::to_string(authored.LevelCount) + " is not an index of \"levels\"";
    else if (authored.HowManyLevel < 0 || authored.HowManyLevel > int(authored.levels.size()))
        fault = "key \"HowManyLevel\": " + std::to_string(authored.HowManyLevel) +
                " must be between 0 and the number of \"levels\" entries";
    else if (authored.IncomeList.empty())
        fault = "key \"IncomeList\": needs at least one income level";
    if (!fault.empty()) {
        error = file + ": " + fault;
        return false;
    }
    data = std::move(authored);
    return true;
}

namespace {
// The constant is there for its initializer, which makes the Register call while static objects
// are being set up.
[[maybe_unused]] const bool kRecordRegistered =
    dn::ProcessState::Register("shared record", [] { GameData::ResetShared(); });
}  // namespace

}  // namespace deepnib
