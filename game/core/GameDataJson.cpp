#include "game/core/GameDataJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/Excerpt.h"
#include "platform/FloatText.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace deepnib {

namespace {

using Json = nlohmann::json;

// Calls `visit(key, field)` for every saved field, in file order.
template <class Data, class Visit>
void VisitLevelBuildingCount(Data& d, Visit& visit) {
    // The inner list has the same key as the list in Levels that holds these records, so the text
    // nests as {"BuildingCount":[{"BuildingCount":[1,2]}]}.
    visit("BuildingCount", d.BuildingCount);
}
// Data is a template parameter so that one list serves a const record when writing and a mutable
// one when reading.
template <class Data, class Visit>
void VisitLevels(Data& d, Visit& visit) {
    visit("BuildingCollected", d.BuildingCollected);
    visit("BuildingPurchased", d.BuildingPurchased);
    visit("BuildingCount", d.BuildingCount);
}

// ---------------------------------------------------------------- writing

void AppendFloat(std::string& out, float value) {
    // JSON has no infinity or NaN; a file that holds one could not be read back.
    if (!std::isfinite(value)) value = 0.f;
    // "-0" would read back as the integer 0, so the file would not hold what was written.
    if (value == 0.f) value = 0.f;
    char buffer[32];
    out.append(buffer, dn::WriteShortestFloat(buffer, buffer + sizeof buffer, value));
}

void AppendInt(std::string& out, int value) {
    // The longest int, -2147483648, takes 11 characters, so to_chars always has room and its error
    // code needs no check.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Names come from scene objects; a byte that is not UTF-8 becomes U+FFFD so the file stays readable.
void AppendString(std::string& out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
            ++i;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        } else if (size_t n = dn::Utf8SequenceLength(s, i)) {
            out.append(s.data() + i, n);
            i += n;
        } else {
            // Only the one bad byte is passed over, so a valid sequence right behind it is still
            // copied whole.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

// Appends the members of one object; the braces are added by whoever creates the Writer. Each
// nested record gets a Writer of its own, because first tracks the commas of a single object.
struct Writer {
    std::string& out;
    bool first = true;

    // The key is not escaped, so the visit lists must use names without quotes, backslashes or
    // control characters.
    void Key(const char* key) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += key;
        out += "\":";
    }
    static void Value(std::string& out, int v) { AppendInt(out, v); }
    static void Value(std::string& out, float v) { AppendFloat(out, v); }
    static void Value(std::string& out, bool v) { out += v ? "true" : "false"; }
    static void Value(std::string& out, const std::string& v) { AppendString(out, v); }
    static void Value(std::string& out, const LevelBuildingCount& v) {
        out += '{';
        Writer w{out};
        VisitLevelBuildingCount(v, w);
        out += '}';
    }
    static void Value(std::string& out, const Levels& v) {
        out += '{';
        Writer w{out};
        VisitLevels(v, w);
        out += '}';
    }
    template <class T>
    static void Value(std::string& out, const std::vector<T>& list) {
        out += '[';
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out += ',';
            // An element of vector<bool> may come back as a proxy object instead of a bool; the
            // cast makes the bool overload the one that is chosen.
            if constexpr (std::is_same_v<T, bool>)
                Value(out, bool(list[i]));
            else
                Value(out, list[i]);
        }
        out += ']';
    }

    template <class T>
    void operator()(const char* key, const T& field) {
        Key(key);
        Value(out, field);
    }
};

// ---------------------------------------------------------------- reading

// Builds a DOM like nlohmann's own parser, except that a number with a fraction or exponent is converted
// straight from its text to float. Going through double first rounds twice, and for a few values (such as
// 7.038531e-26) that lands on the neighbouring float, so the file would not read back what was written.
class FloatDomBuilder {
  public:
    // The builder keeps a reference, so root must outlive it. The parser calls the methods below
    // in text order, and a return of true tells it to go on.
    explicit FloatDomBuilder(Json& root) : root_(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const std::string& text) {
        float f = 0.f;
        // Out of the float range: keep the double, which the field reader then refuses.
        return Put(dn::ParseFloat(text, f) ? double(f) : v);
    }
    bool string(std::string& v) { return Put(std::move(v)); }
    bool binary(Json::binary_t& v) { return Put(std::move(v)); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        // Returning false ends the parse, so the message is stored here for GameDataJson::Read to
        // pick up.
        error = ex.what();
        return false;
    }

    std::string error;

  private:
    template <class V>
    Json* Place(V&& v) {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(Json(std::forward<V>(v)));
            return &top.back();
        }
        // Indexing creates the slot or finds the one an earlier equal key made, so the last value
        // placed under a key wins.
        Json& slot = top[key_];
        slot = Json(std::forward<V>(v));
        return &slot;
    }
    template <class V>
    bool Put(V&& v) {
        Place(std::forward<V>(v));
        return true;
    }
    bool Open(Json container) {
        stack_.push_back(Place(std::move(container)));
        return true;
    }

    Json& root_;
    // The containers still open, innermost last. The pointers stay valid because only the
    // innermost container grows: growth may move its children, but those are closed and no longer
    // on the stack.
    std::vector<Json*> stack_;
    // One pending key is enough, even with nesting: a container is placed under its key when it
    // opens, before any key inside it arrives.
    std::string key_;
};

// A fault in one value; the message grows the path (field, element, key) as it unwinds.
struct ReadFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// This never returns, so the lines after a failed check in the Value overloads run only for
// accepted input.
[[noreturn]] void Expected(const Json& j, const char* what) {
    throw ReadFault(std::string("expected ") + what + ", got " + dn::JsonExcerpt(j));
}

struct Reader {
    const Json& object;
    bool requireAll;
    // When set, a wrongly typed top-level field is noted here and skipped instead of failing the read.
    std::vector<std::string>* dropped = nullptr;

    static void Value(const Json& j, int& out) {
        // The unsigned test comes first because is_number_integer is also true for unsigned
        // values. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range
        // check below.
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))
                Expected(j, "an integer in the 32-bit range");
        } else if (j.is_number_integer()) {
            const int64_t v = j.get<int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                Expected(j, "an integer in the 32-bit range");
        } else if (j.is_number_float()) {
            // A hand-edited file may write a count as 2.0; a whole number is still a count.
            const double v = j.get<double>();
            if (std::floor(v) != v) Expected(j, "an integer");
            // The range is tested before the cast, since converting a double that does not fit to
            // int is undefined. 3000000000.0 passes the whole-number test and is refused here.
            if (!(v >= double(std::numeric_limits<int>::min()) &&
                  v <= double(std::numeric_limits<int>::max())))
                Expected(j, "an integer in the 32-bit range");
            out = int(v);
            return;
        } else {
            Expected(j, "an integer");
        }
        out = int(j.get<int64_t>());
    }
    static void Value(const Json& j, float& out) {
        // An integer token counts as a number too, so a plain 5 fills a float field.
        if (!j.is_number()) Expected(j, "a number");
        const double v = j.get<double>();
        // 1e39 is refused here, as the largest float is about 3.4e38. The negated comparison would
        // also refuse NaN.
        if (!(std::fabs(v) <= double(std::numeric_limits<float>::max())))
            Expected(j, "a number in the single-precision range");
        out = float(v);
    }
    static void Value(const Json& j, bool& out) {
        if (!j.is_boolean()) Expected(j, "true or false");
        out = j.get<bool>();
    }
    static void Value(const Json& j, std::string& out) {
        if (!j.is_string()) Expected(j, "a text");
        out = j.get<std::string>();
    }
    template <class Record, class VisitFn>
    static void ReadRecord(const Json& j, Record& out, VisitFn visitFields) {
        if (!j.is_object()) Expected(j, "an object");
        // Starting from a new record means that keys absent from a nested object get defaults, not
        // what the target held before.
        out = Record{};
        // requireAll is false here and no dropped list is passed on. Required keys are thus
        // enforced at the top level only, and a wrong value inside a nested record rejects the
        // whole top-level field rather than leaving part of it.
        Reader r{j, false};
        visitFields(out, r);
    }
    static void Value(const Json& j, LevelBuildingCount& out) {
        ReadRecord(j, out, [](LevelBuildingCount& d, Reader& r) { VisitLevelBuildingCount(d, r); });
    }
    static void Value(const Json& j, Levels& out) {
        ReadRecord(j, out, [](Levels& d, Reader& r) { VisitLevels(d, r); });
    }
    template <class T>
    static void Value(const Json& j, std::vector<T>& out) {
        if (!j.is_array()) Expected(j, "an array");
        // The elements go into a separate list that is moved over at the end, so a bad element
        // leaves the old list complete.
        std::vector<T> list(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                // The element is read into a local because vector<bool> cannot supply the T& that
                // Value needs.
                T element{};
                Value(j[i], element);
                list[i] = std::move(element);
            } catch (const ReadFault& e) {
                // Each level puts its own position in front. A text in the fourth slot of
                // MinesAmount ends up as: key "MinesAmount": element 3: expected an integer, got,
                // followed by an excerpt.
                throw ReadFault("element " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(list);
    }

    template <class T>
    void operator()(const char* key, T& field) {
        auto it = object.find(key);
        if (it == object.end()) {
            if (requireAll) throw ReadFault(std::string("key \"") + key + "\": is missing");
            return;
        }
        if constexpr (std::is_same_v<T, std::vector<Levels>>) {
            if (dropped && it->is_array()) return EachLevel(key, *it, field);
        }
        try {
            Value(*it, field);
        } catch (const ReadFault& e) {
            std::string fault = std::string("key \"") + key + "\": " + e.what();
            if (!dropped) throw ReadFault(fault);
            dropped->push_back(std::move(fault));
        }
    }

    // A fault inside one city's entry costs that entry only: it keeps the values it had, and the other
    // entries are taken.
    void EachLevel(const char* key, const Json& list, std::vector<Levels>& field) {
        std::vector<Levels> read(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            try {
                Value(list[i], read[i]);
            } catch (const ReadFault& e) {
                if (i < field.size()) read[i] = field[i];
                dropped->push_back(std::string("key \"") + key + "\": element " + std::to_string(i) + ": " +
                                   e.what() + " (that entry keeps the values it had)");
            }
        }
        field = std::move(read);
    }
};

// Names a mend the way a dropped field is named.
void Note(std::vector<std::string>& notes, const std::string& where, const std::string& what) {
    notes.push_back("key \"" + where + "\": " + what);
}

// A list of the save that is shorter or longer than the game's own (the record it is read over) is padded
// from the game's values or cut; an empty reference list has no shape to keep.
template <class T>
void KeepShape(std::vector<T>& list, const std::vector<T>& shape, const std::string& where,
               std::vector<std::string>& notes) {
    if (shape.empty() || list.size() == shape.size()) return;
    Note(notes, where,
         "holds " + std::to_string(list.size()) + " entries where the game has " +
             std::to_string(shape.size()) +
             (list.size() < shape.size() ? "; the missing ones take the game's values"
                                         : "; the extra ones are cut"));
    const size_t kept = list.size();
    list.resize(shape.size());
    for (size_t i = kept; i < shape.size(); ++i) list[i] = shape[i];
}

void KeepInRange(int& value, int low, int high, const char* where, std::vector<std::string>& notes) {
    if (high < low || (value >= low && value <= high)) return;
    const int mended = std::clamp(value, low, high);
    Note(notes, where,
         std::to_string(value) + " is outside what the game has (" + std::to_string(low) + " to " +
             std::to_string(high) + "); it becomes " + std::to_string(mended));
    value = mended;
}

// Holds the read record to the game's shape and ranges, so no value of a save can reach past a list (which
// once paid a finished building again every tick) or open a city the game does not have.
void Mend(GameData& read, const GameData& game, std::vector<std::string>& notes) {
    KeepShape(read.MinesAmount, game.MinesAmount, "MinesAmount", notes);
    KeepShape(read.CollectedRewardDayBools, game.CollectedRewardDayBools, "CollectedRewardDayBools", notes);
    // What the game authors and no play changes is the game's, whatever the file says: a save's own pay
    // table would pay money play never earned.
    if (!game.IncomeList.empty() && read.IncomeList != game.IncomeList) {
        Note(notes, "IncomeList", "differs from the game's pay per piece, which it takes");
        read.IncomeList = game.IncomeList;
    }
    if (game.HowManyLevel > 0 && read.HowManyLevel != game.HowManyLevel) {
        Note(notes, "HowManyLevel",
             std::to_string(read.HowManyLevel) + " is not the game's " + std::to_string(game.HowManyLevel));
        read.HowManyLevel = game.HowManyLevel;
    }
    KeepShape(read.levels, game.levels, "levels", notes);
    for (size_t i = 0; i < read.levels.size() && i < game.levels.size(); ++i) {
        Levels& level = read.levels[i];
        const Levels& shape = game.levels[i];
        const std::string at = "levels\": element " + std::to_string(i) + ": key \"";
        KeepShape(level.BuildingCollected, shape.BuildingCollected, at + "BuildingCollected", notes);
        KeepShape(level.BuildingPurchased, shape.BuildingPurchased, at + "BuildingPurchased", notes);
        KeepShape(level.BuildingCount, shape.BuildingCount, at + "BuildingCount", notes);
        for (size_t b = 0; b < level.BuildingCount.size() && b < shape.BuildingCount.size(); ++b)
            KeepShape(level.BuildingCount[b].BuildingCount, shape.BuildingCount[b].BuildingCount,
                      at + "BuildingCount\": element " + std::to_string(b) + ": key \"BuildingCount", notes);
    }
    if (game.HowManyLevel > 0)
        KeepInRange(read.UpdateLevelCount, 1, game.HowManyLevel, "UpdateLevelCount", notes);
    if (!game.levels.empty() && read.LevelCount != game.LevelCount) {
        Note(notes, "LevelCount",
             std::to_string(read.LevelCount) + " is not the game's entry of \"levels\"; it becomes " +
                 std::to_string(game.LevelCount));
        read.LevelCount = game.LevelCount;
    }
    if (!read.IncomeList.empty())
        KeepInRange(read.IncomeIndex, 0, int(read.IncomeList.size()) - 1, "IncomeIndex", notes);
    if (!read.MinesAmount.empty())
        KeepInRange(read.ActiveLootLevelIndex, 0, int(read.MinesAmount.size()) - 1, "ActiveLootLevelIndex",
                    notes);
    if (!read.CollectedRewardDayBools.empty())
        KeepInRange(read.RewardedIndex, 0, int(read.CollectedRewardDayBools.size()), "RewardedIndex", notes);
}

}  // namespace

// A field that is not listed here is neither saved nor loaded, as with penRoster. The order of the
// calls is the order of the keys in the text, and the field's type selects the Value overload. The
// private fields are reachable because GameData names this class a friend.
template <class Data, class Visit>
void GameDataJson::VisitFields(Data& d, Visit& visit) {
    visit("totalMoney", d.totalMoney);
    visit("LevelCount", d.LevelCount);
    visit("HowManyLevel", d.HowManyLevel);
    visit("UpdateLevelCount", d.UpdateLevelCount);
    visit("BuildingLevel", d.BuildingLevel);
    visit("PowerUpIndex", d.PowerUpIndex);
    visit("StaminaIndex", d.StaminaIndex);
    visit("IncomeIndex", d.IncomeIndex);
    visit("ActiveLootLevelIndex", d.ActiveLootLevelIndex);
    visit("MaxStamina", d.MaxStamina);
    visit("HighScoreDepth", d.HighScoreDepth);
    visit("NewZoneCost", d.NewZoneCost);
    visit("lastGiftDay", d.lastGiftDay);
    visit("lastGiftMonth", d.lastGiftMonth);
    visit("lastGiftYear", d.lastGiftYear);
    visit("RewardedIndex", d.RewardedIndex);
    visit("x2RewardDay", d.x2RewardDay);
    visit("x4RewardDay", d.x4RewardDay);
    visit("x2or4Reward", d.x2or4Reward);
    // Loading stores straight into the field without the clamp of SetPenIndex, so the index may
    // lie outside the pens afterwards.
    visit("penIndex", d.penIndex);
    visit("NewAreaAvailable", d.NewAreaAvailable);
    visit("_isTouchedTheMagma", d._isTouchedTheMagma);
    visit("GetFirstDailyReward", d.GetFirstDailyReward);
    visit("DestroyedBlocks", d.DestroyedBlocks);
    visit("DestroyedTreasures", d.DestroyedTreasures);
    visit("IncomeList", d.IncomeList);
    visit("MinesAmount", d.MinesAmount);
    visit("CollectedRewardDayBools", d.CollectedRewardDayBools);
    visit("levels", d.levels);
}

void GameDataJson::Write(const GameData& data, std::string& out) {
    out.clear();
    out += '{';
    Writer w{out};
    VisitFields(data, w);
    out += '}';
}

bool GameDataJson::Read(GameData& data, std::string_view text, std::string& error, bool requireAll,
                        std::vector<std::string>* dropped) {
    if (!dn::CheckJsonText(text, dn::kSaveJsonLimits, error)) return false;
    Json root;
    FloatDomBuilder builder(root);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        error = "malformed JSON: " + dn::Excerpt(builder.error, 160);
        return false;
    }
    if (!root.is_object()) {
        error = "expected one JSON object, got " + dn::JsonExcerpt(root);
        return false;
    }
    GameData read = data;
    std::vector<std::string> faults;
    try {
        Reader r{root, requireAll, requireAll || !dropped ? nullptr : &faults};
        VisitFields(read, r);
    } catch (const ReadFault& e) {
        error = e.what();
        return false;
    }
    if (dropped) Mend(read, data, faults);
    data = std::move(read);
    if (dropped) *dropped = std::move(faults);
    return true;
}

}  // namespace deepnib
