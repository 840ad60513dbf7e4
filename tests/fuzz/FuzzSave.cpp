// The save loader on any bytes: no crash, and whatever it takes in writes back to a file that reads as the
// same record. The checked accessors must then cope with every value it took.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameData.h"
#include "game/core/GameDataJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GameData record;
    std::string error;
    std::vector<std::string> dropped;
    if (!GameDataJson::Read(record, text, error, false, &dropped)) return 0;
    std::string once, twice;
    GameDataJson::Write(record, once);
    GameData again;
    if (!GameDataJson::Read(again, once, error)) std::abort();
    GameDataJson::Write(again, twice);
    if (once != twice) std::abort();

    volatile float sink = record.IncomeAt(record.IncomeIndex);
    if (Levels* level = record.CurrentLevel())
        for (size_t i = 0; i < level->BuildingCount.size(); ++i)
            sink = sink + float(ListValue(level->BuildingCount[i].BuildingCount, record.BuildingLevel));
    sink = sink + float(ListValue(record.MinesAmount, record.ActiveLootLevelIndex));
    sink = sink + float(ListValue(record.CollectedRewardDayBools, record.RewardedIndex));
    record.SetTotalMoney(record.TotalMoney() * 2.f);
    record.SetPenIndex(record.PenIndex());
    (void)sink;
    return 0;
}
