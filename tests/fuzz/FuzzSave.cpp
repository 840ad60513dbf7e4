// The save loader on any bytes, read over the game's own record as a launch does: no crash, whatever it
// takes in writes back to a file that reads as the same record, the checked accessors cope with every
// value it took, and the mended record never holds more money or more finished buildings than the file
// itself gave (the game's own values stand in for what the file lacked or got wrong).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameData.h"
#include "game/core/GameDataJson.h"

using namespace deepnib;

namespace {

const GameData& Game() {
    static const GameData game = [] {
        GameData d;
        std::string error;
        if (!LoadAuthoredGameData(d, DEEPNIB_CONTENT_DIR, error)) std::abort();
        return d;
    }();
    return game;
}

size_t Finished(const std::vector<bool>& list) {
    size_t n = 0;
    for (bool b : list) n += b;
    return n;
}

// The finished buildings the file's own entry `i` of "levels" gives, counting only true values; the
// game's count where the entry is not a list of them.
size_t FinishedInFile(const nlohmann::json& file, size_t i, size_t fallback) {
    const auto levels = file.find("levels");
    if (levels == file.end() || !levels->is_array() || i >= levels->size()) return fallback;
    const nlohmann::json& entry = (*levels)[i];
    if (!entry.is_object() || !entry.contains("BuildingPurchased") || !entry["BuildingPurchased"].is_array())
        return fallback;
    size_t n = 0;
    for (const nlohmann::json& b : entry["BuildingPurchased"]) n += b.is_boolean() && b.get<bool>();
    return std::max(n, fallback);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GameData record = Game();
    std::string error;
    std::vector<std::string> dropped;
    if (!GameDataJson::Read(record, text, error, false, &dropped)) return 0;
    std::string once, twice;
    GameDataJson::Write(record, once);
    GameData again;
    if (!GameDataJson::Read(again, once, error)) std::abort();
    GameDataJson::Write(again, twice);
    if (once != twice) std::abort();

    const nlohmann::json file = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (file.is_object()) {
        float money = Game().TotalMoney();
        // The file's text may name the largest float with a few digits fewer, a hair above it as a double.
        if (auto it = file.find("totalMoney");
            it != file.end() && it->is_number() && std::isfinite(float(it->get<double>())))
            money = std::max(money, float(it->get<double>()));
        if (record.TotalMoney() > money) std::abort();
        for (size_t i = 0; i < record.levels.size(); ++i) {
            const size_t game = i < Game().levels.size() ? Finished(Game().levels[i].BuildingPurchased) : 0;
            if (Finished(record.levels[i].BuildingPurchased) > FinishedInFile(file, i, game)) std::abort();
        }
        if (record.IncomeList != Game().IncomeList) std::abort();
    }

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
