/*
 * Drives saving and loading against real files in temporary folders: the written text, mending,
 * moving damaged files aside, background and end-of-frame saves, failed writes and a killed
 * process. A save is written under a temporary name and renamed into place, so the old file stays
 * whole until the new one is ready. The record handed to LoadData matters, because it supplies
 * both the fallback values and the list lengths that a file is mended to. Tests mostly judge the
 * result by comparing the file with TextOf and searching the captured log. The background writer
 * is shared by the process, so they wait for it before reading a file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "CoreTestSupport.h"
#include "game/core/GameDataJson.h"
#include "game/core/SaveManager.h"
#include "platform/World.h"

using namespace deepnib;

namespace {

using coretest::LogCapture;
using coretest::ReadText;
using coretest::TempDir;
using coretest::WriteText;

// The order is part of the check: it is the order in which the keys are written. A new saved field
// has to be added here at the same place as in the writer.
const char* const kKeys[] = {"totalMoney",
                             "LevelCount",
                             "HowManyLevel",
                             "UpdateLevelCount",
                             "BuildingLevel",
                             "PowerUpIndex",
                             "StaminaIndex",
                             "IncomeIndex",
                             "ActiveLootLevelIndex",
                             "MaxStamina",
                             "HighScoreDepth",
                             "NewZoneCost",
                             "lastGiftDay",
                             "lastGiftMonth",
                             "lastGiftYear",
                             "RewardedIndex",
                             "x2RewardDay",
                             "x4RewardDay",
                             "x2or4Reward",
                             "penIndex",
                             "NewAreaAvailable",
                             "_isTouchedTheMagma",
                             "GetFirstDailyReward",
                             "DestroyedBlocks",
                             "DestroyedTreasures",
                             "IncomeList",
                             "MinesAmount",
                             "CollectedRewardDayBools",
                             "levels"};

// Each call loads a new record from the content folder, so a test can change its own copy freely.
GameData Authored() {
    GameData d;
    std::string error;
    EXPECT_TRUE(LoadAuthoredGameData(d, DEEPNIB_CONTENT_DIR, error)) << error;
    return d;
}

// Gives the text that a save of this record puts in the file, which lets tests compare files byte
// for byte. It also serves as an equality test for records, but only for saved fields: penCount,
// for one, is not written and so is not compared.
std::string TextOf(const GameData& d) {
    std::string text;
    GameDataJson::Write(d, text);
    return text;
}

class SaveFileTest : public ::testing::Test {
  protected:
    std::string FilePath() const { return SaveManager::FilePath(dir_.path()); }
    // The names in the folder that start with GameData.txt.corrupt-.
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test.
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            if (e.path().filename().string().rfind("GameData.txt.corrupt-", 0) == 0)
                out.push_back(e.path().string());
        // A directory is listed in no particular order, so the names are sorted to give the same
        // result on each run.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Folders at both temporary names, which no save may remove: every write fails before the rename.
    void BlockTemporaryNames() const {
        // Both names have to be blocked: with only .tmp taken, a save still lands through .tmp2.
        for (const char* suffix : {".tmp", ".tmp2"}) std::filesystem::create_directory(FilePath() + suffix);
    }
    void UnblockTemporaryNames() const {
        for (const char* suffix : {".tmp", ".tmp2"}) std::filesystem::remove(FilePath() + suffix);
    }
    TempDir dir_;
};

TEST_F(SaveFileTest, RoundTripKeepsEveryFieldWithTheKeysInOrder) {
    GameData saved = Authored();
    saved.SetTotalMoney(1234.5f);
    saved.UpdateLevelCount = 3;
    saved.HighScoreDepth = -17.25f;
    // The pen index has no lower bound, so a negative one has to survive the trip too.
    saved.SetPenIndex(-2);
    saved._isTouchedTheMagma = true;
    // These names need care in JSON: a quote, a backslash and a tab have to be escaped, and the
    // last one holds characters outside ASCII.
    saved.DestroyedBlocks = {"Block \"7\"", "Back\\slash", "tab\there", "Grüße"};
    saved.IncomeList = {0.1f, 1.f / 3.f, 250.f};
    saved.CollectedRewardDayBools = {true, false, true};
    saved.levels = {Levels{{5}, {true}, {LevelBuildingCount{{1, 2}}, LevelBuildingCount{{3}}}}};
    ASSERT_TRUE(SaveManager::SaveData(saved, dir_.path()));

    const std::string text = ReadText(FilePath());
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
    // ordered_json keeps the keys as they stand in the file; the plain json type sorts them by
    // name and would hide a change of order.
    const auto file = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto it = file.begin(); it != file.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(kKeys), std::end(kKeys)));
    EXPECT_EQ(
        file["levels"].dump(),
        R"([{"BuildingCollected":[5],"BuildingPurchased":[true],"BuildingCount":[{"BuildingCount":[1,2]},)"
        R"({"BuildingCount":[3]}]}])");
    EXPECT_TRUE(file["penIndex"].is_number_integer());
    EXPECT_TRUE(file["NewAreaAvailable"].is_boolean());

    // The target is a blank record on purpose. It has no lists and so no shape to impose, and the
    // unusual lengths saved above are taken as they are. Loaded into the authored record, the
    // short IncomeList would be replaced and the result would be Recovered.
    GameData loaded;
    EXPECT_EQ(SaveManager::LoadData(loaded, dir_.path()), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(TextOf(loaded), text);
    EXPECT_EQ(loaded.DestroyedBlocks, saved.DestroyedBlocks);
    EXPECT_EQ(loaded.PenIndex(), -2);
}

TEST_F(SaveFileTest, NoFileIsCreatedFromTheRecordThenReadBack) {
    GameData first = Authored();
    first.SetTotalMoney(42.f);
    // With no file there is nothing to read, so the record keeps its values and becomes the first
    // save.
    EXPECT_EQ(SaveManager::LoadData(first, dir_.path()), SaveManager::LoadResult::Created);
    EXPECT_EQ(ReadText(FilePath()), TextOf(first));

    GameData second;
    EXPECT_EQ(SaveManager::LoadData(second, dir_.path()), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(TextOf(second), TextOf(first));
}

TEST_F(SaveFileTest, AbsentKeysKeepTheirValueAndUnknownKeysAreIgnored) {
    WriteText(FilePath(), R"({"totalMoney":50,"UpdateLevelCount":2,"SomethingNew":[1,2],"penIndex":1})");
    GameData d = Authored();
    // These two values are neither in the file nor the authored ones, which shows that an absent
    // key leaves what the record held just before the load. A missing key is no fault, so the
    // result is still Loaded.
    d.NewZoneCost = 123.f;
    d.BuildingLevel = 6;
    EXPECT_EQ(SaveManager::LoadData(d, dir_.path()), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(d.TotalMoney(), 50.f);
    EXPECT_EQ(d.UpdateLevelCount, 2);
    EXPECT_EQ(d.PenIndex(), 1);
    EXPECT_EQ(d.NewZoneCost, 123.f);
    EXPECT_EQ(d.BuildingLevel, 6);
    EXPECT_EQ(d.levels.size(), 3u);
}

// A list of the wrong length takes the game's shape: what the file has is kept, the rest comes from the
// game's own record, the extra is cut; the file is kept aside and written back mended.
TEST_F(SaveFileTest, ListsOfTheWrongLengthTakeTheGamesShape) {
    WriteText(FilePath(),
              R"({"MinesAmount":[7,8],"levels":[{"BuildingPurchased":[true]}],"IncomeList":[1,2,3]})");
    const GameData game = Authored();
    // The record passed in has to hold the game's lists already, since their lengths are the shape
    // that the file is mended to.
    GameData d = game;
    LogCapture log;
    EXPECT_EQ(SaveManager::LoadData(d, dir_.path()), SaveManager::LoadResult::Recovered);
    ASSERT_EQ(d.MinesAmount.size(), game.MinesAmount.size());
    EXPECT_EQ(d.MinesAmount[0], 7);
    EXPECT_EQ(d.MinesAmount[1], 8);
    // The file's two amounts stay at the front and the third comes from the game, as do those
    // after it.
    EXPECT_EQ(d.MinesAmount[2], game.MinesAmount[2]);
    ASSERT_EQ(d.levels.size(), game.levels.size());
    ASSERT_EQ(d.levels[0].BuildingPurchased.size(), game.levels[0].BuildingPurchased.size());
    EXPECT_TRUE(d.levels[0].BuildingPurchased[0]);
    EXPECT_FALSE(d.levels[0].BuildingPurchased[1]);
    EXPECT_EQ(d.levels[0].BuildingCount.size(), game.levels[0].BuildingCount.size());
    // The file's 1, 2, 3 are not merged in as the amounts are: the whole table is the game's.
    EXPECT_EQ(d.IncomeList, game.IncomeList) << "the pay per piece is the game's, never the file's";
    for (const char* named : {"MinesAmount", "BuildingPurchased", "IncomeList"})
        EXPECT_NE(log.Errors().find(named), std::string::npos) << named << " in " << log.Errors();
    EXPECT_EQ(MovedAside().size(), 1u);
    // Loading a second time gives Loaded and not Recovered, so the file written back has nothing
    // left to mend.
    GameData back = game;
    EXPECT_EQ(SaveManager::LoadData(back, dir_.path()), SaveManager::LoadResult::Loaded)
        << "written back mended";
    EXPECT_EQ(back.levels[0].BuildingPurchased, d.levels[0].BuildingPurchased);
}

// A wrong value inside one city's entry costs that entry only.
TEST_F(SaveFileTest, AWrongValueInOneCityCostsOnlyThatCity) {
    GameData game = Authored();
    ASSERT_GE(game.levels.size(), 3u);
    GameData saved = game;
    saved.levels[0].BuildingPurchased[4] = true;
    saved.levels[0].BuildingCount[5].BuildingCount[0] = 12;
    saved.levels[1].BuildingPurchased[2] = true;
    nlohmann::json file = nlohmann::json::parse(TextOf(saved));
    // A count has to be a whole number, so 0.5 makes this entry unreadable. The good entries 0 and
    // 1 carry marks that differ from the authored record, so losing either of them would show.
    file["levels"][2]["BuildingCount"][3]["BuildingCount"][1] = 0.5;
    WriteText(FilePath(), file.dump());
    GameData d = game;
    LogCapture log;
    EXPECT_EQ(SaveManager::LoadData(d, dir_.path()), SaveManager::LoadResult::Recovered);
    EXPECT_TRUE(d.levels[0].BuildingPurchased[4]);
    EXPECT_EQ(d.levels[0].BuildingCount[5].BuildingCount[0], 12);
    EXPECT_TRUE(d.levels[1].BuildingPurchased[2]);
    // The refused entry is not left half read; it keeps the game's own counts.
    EXPECT_EQ(d.levels[2].BuildingCount[3].BuildingCount, game.levels[2].BuildingCount[3].BuildingCount);
    EXPECT_NE(log.Errors().find("element 2"), std::string::npos) << log.Errors();
}

TEST(SaveFloats, WrittenInTheShortestFormThatReadsBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // The expected text has just enough digits to get the same float back: one third needs eight,
    // 0.1 needs one. The literal 16777217 is already 16777216 before it is written, because a
    // float has 24 significant bits and cannot hold odd numbers above 2 to the 24th. The smallest
    // denormal, about 1.4e-45, is written as 1e-45, since no other float is nearer to that.
    const Case cases[] = {
        {0.1f, "0.1"},
        {12.5f, "12.5"},
        {250.f, "250"},
        {0.3f, "0.3"},
        {-17.25f, "-17.25"},
        {1.f / 3.f, "0.33333334"},
        {16777217.f, "16777216"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        // Read through double, this one lands on its neighbour.
        {std::bit_cast<float>(0x15ae43fdu), "7.038531e-26"},
    };
    for (const Case& c : cases) {
        GameData d;
        d.HighScoreDepth = c.value;
        const std::string text = TextOf(d);
        // The key in front and the comma behind pin the whole number down; a bare search for 250
        // would also match 2500.
        EXPECT_NE(text.find(std::string("\"HighScoreDepth\":") + c.text + ","), std::string::npos) << text;
        GameData back;
        std::string error;
        ASSERT_TRUE(GameDataJson::Read(back, text, error)) << error;
        // The bits are compared because == accepts values that differ in their bits, such as the
        // two zeros.
        EXPECT_EQ(std::bit_cast<uint32_t>(back.HighScoreDepth), std::bit_cast<uint32_t>(c.value)) << c.text;
    }
}

TEST(SaveFloats, NonFiniteMoneyStillGivesAReadableFile) {
    GameData d;
    // JSON has no way to write infinity or NaN. Putting the bare words in the file would make it
    // unreadable as a whole, so such a value comes back as 0, and inside a list it keeps its
    // place.
    d.MaxStamina = std::numeric_limits<float>::infinity();
    d.IncomeList = {std::numeric_limits<float>::quiet_NaN()};
    GameData back;
    std::string error;
    ASSERT_TRUE(GameDataJson::Read(back, TextOf(d), error)) << error;
    EXPECT_EQ(back.MaxStamina, 0.f);
    EXPECT_EQ(back.IncomeList, std::vector<float>{0.f});
}

TEST(SaveFloats, NegativeZeroIsWrittenAsTheZeroItReadsBackAs) {
    GameData d;
    d.HighScoreDepth = -0.f;
    // -0.f == 0.f is true, so comparing floats could not see the sign; the text can. A sign
    // written once and lost on reading would make the next save differ from this one with nothing
    // changed in the game.
    const std::string once = TextOf(d);
    EXPECT_NE(once.find("\"HighScoreDepth\":0,"), std::string::npos) << once;
    GameData back;
    std::string error;
    ASSERT_TRUE(GameDataJson::Read(back, once, error)) << error;
    EXPECT_EQ(TextOf(back), once);
}

TEST(SaveStrings, BytesThatAreNotUtf8StillGiveAReadableFile) {
    GameData d;
    // The lengths are given because the constructor without one stops at the first zero byte and
    // would cut the second name to three characters.
    d.DestroyedBlocks = {std::string("Block\xff\xfe", 7), std::string("nul\0in", 6), "line\nbreak"};
    GameData back;
    std::string error;
    ASSERT_TRUE(GameDataJson::Read(back, TextOf(d), error)) << error;
    // Each of the two invalid bytes becomes one replacement character, U+FFFD, which takes the
    // three bytes EF BF BD in UTF-8.
    EXPECT_EQ(back.DestroyedBlocks[0], "Block\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(back.DestroyedBlocks[1], std::string("nul\0in", 6));
    EXPECT_EQ(back.DestroyedBlocks[2], "line\nbreak");
}

// A file that cannot be used is moved aside untouched, reported, and replaced by the record's values.
struct CorruptCase {
    // Becomes part of the test's name, so it has to be unique and use only characters that
    // GoogleTest allows there.
    const char* name;
    std::string content;
    const char* reason;  // part of the message
};

// The temporary folder comes from SaveFileTest. Since that is already a test class, the parameter
// is added with WithParamInterface; TestWithParam would bring in a second Test base.
class CorruptFileTest : public SaveFileTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, IsMovedAsideReportedAndReplaced) {
    const CorruptCase& c = GetParam();
    WriteText(FilePath(), c.content);
    GameData d = Authored();
    // The changed money tells this record apart from a newly loaded authored one, so the fresh
    // file is seen to come from the record that was passed in.
    d.SetTotalMoney(77.f);
    const std::string before = TextOf(d);

    LogCapture log;
    EXPECT_EQ(SaveManager::LoadData(d, dir_.path()), SaveManager::LoadResult::Recovered);

    // Where a case is valid JSON with one wrong field, that field is the only one in the file.
    // That is why the record comes out unchanged here, although good fields beside a bad one would
    // be kept.
    EXPECT_EQ(TextOf(d), before) << "nothing of a bad file reaches the record";
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), c.content) << "the bad file is kept as it was";
    EXPECT_EQ(ReadText(FilePath()), before) << "a fresh file from the record";
    const std::string errors = log.Errors();
    EXPECT_NE(errors.find(FilePath()), std::string::npos) << errors;
    EXPECT_NE(errors.find(aside[0]), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    EXPECT_LT(errors.size(), 600u) << "a message quotes only a short excerpt of the file";
}

// Half of a good save leaves its outer object open, as a write that stopped midway would. The
// function runs while the list of cases is being built, outside any test body, so it does not
// check for a load error with an EXPECT.
std::string Truncated() {
    std::string text;
    GameData d;
    std::string error;
    LoadAuthoredGameData(d, DEEPNIB_CONTENT_DIR, error);
    GameDataJson::Write(d, text);
    return text.substr(0, text.size() / 2);
}

// The sizes are chosen so that each big case meets its own check. DeeplyNested has about 140000
// bytes, under the limit of 262144, so it is refused for depth and not for size. Huge holds 300 *
// 1024 = 307200 letters and is refused for size. LongBadText fits as well, so it reaches the type
// check, where the message must quote only the start of it. 9999999999 does not fit an int, whose
// largest value is 2147483647, and 1e39 is above the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptFileTest,
    ::testing::Values(
        CorruptCase{"Truncated", Truncated(), "malformed JSON"}, CorruptCase{"Empty", "", "empty"},
        CorruptCase{"Garbage", std::string("\x01\x02\xff") + " not json", "malformed JSON"},
        CorruptCase{"NotAnObject", "[1,2,3]", "expected one JSON object"},
        CorruptCase{"TextForMoney", R"({"totalMoney":"lots"})", "\"totalMoney\": expected a number"},
        CorruptCase{"FractionForInt", R"({"IncomeIndex":2.5})", "\"IncomeIndex\": expected an integer"},
        CorruptCase{"IntTooBig", R"({"LevelCount":9999999999})",
                    "\"LevelCount\": expected an integer in the"},
        CorruptCase{"FloatTooBig", R"({"HighScoreDepth":1e39})",
                    "\"HighScoreDepth\": expected a number in the"},
        CorruptCase{"NumberForBool", R"({"NewAreaAvailable":1})",
                    "\"NewAreaAvailable\": expected true or false"},
        CorruptCase{"ObjectForList", R"({"MinesAmount":{"a":1}})", "\"MinesAmount\": expected an array"},
        CorruptCase{"BadElement", R"({"MinesAmount":[1,2,"x"]})", "\"MinesAmount\": element 2: expected an"},
        CorruptCase{"NullName", R"({"DestroyedBlocks":[null]})",
                    "\"DestroyedBlocks\": element 0: expected a"},
        CorruptCase{
            "DeepBadValue", R"({"levels":[{"BuildingCount":[{"BuildingCount":[true]}]}]})",
            "\"levels\": element 0: key \"BuildingCount\": element 0: key \"BuildingCount\": element 0"},
        CorruptCase{"LevelNotAnObject", R"({"levels":[3]})", "\"levels\": element 0: expected an object"},
        // Once a stack overflow at every launch: the library recursed while quoting the value in the message.
        CorruptCase{"DeeplyNested",
                    "{\"IncomeList\":" + std::string(70000, '[') + std::string(70000, ']') + "}",
                    "nests arrays and objects more than 16 deep"},
        CorruptCase{"Huge", "{\"DestroyedBlocks\":[\"" + std::string(300 * 1024, 'x') + "\"]}",
                    "larger than the 262144 bytes a save may have"},
        CorruptCase{"LongBadText", "{\"totalMoney\":\"" + std::string(100000, 'y') + "\"}",
                    "\"totalMoney\": expected a number, got \"yyyy"}),
    [](const auto& info) { return std::string(info.param.name); });

// A hand edit that gets one field's type wrong costs that field, not the whole game.
TEST_F(SaveFileTest, AWronglyTypedFieldIsDroppedAndEveryOtherFieldIsKept) {
    // Two fields are wrong in different ways: a text in place of an integer, and a list with one
    // bad element. The good ones stand before, between and after them, so reading has to go on
    // past each fault.
    const std::string edited =
        R"({"totalMoney":1234.5,"IncomeIndex":"three","MinesAmount":[4,5,"x"],"BuildingLevel":2,)"
        R"("HighScoreDepth":17.25})";
    WriteText(FilePath(), edited);
    GameData d = Authored();
    const GameData authored = d;
    LogCapture log;
    EXPECT_EQ(SaveManager::LoadData(d, dir_.path()), SaveManager::LoadResult::Recovered);

    EXPECT_EQ(d.TotalMoney(), 1234.5f);
    EXPECT_EQ(d.BuildingLevel, 2);
    EXPECT_EQ(d.HighScoreDepth, 17.25f);
    EXPECT_EQ(d.IncomeIndex, authored.IncomeIndex) << "a dropped field keeps the value it had";
    // One bad element costs the whole list: the 4 and 5 in front of it are dropped too.
    EXPECT_EQ(d.MinesAmount, authored.MinesAmount);
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), edited) << "the edited file is kept as it was";
    EXPECT_EQ(ReadText(FilePath()), TextOf(d)) << "the fresh file holds what was read";
    const std::string errors = log.Errors();
    EXPECT_NE(errors.find("\"IncomeIndex\": expected an integer"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"MinesAmount\": element 2"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("totalMoney"), std::string::npos)
        << "only the dropped fields are named: " << errors;
}

TEST_F(SaveFileTest, AWholeNumberWrittenWithAFractionIsAnInteger) {
    // What counts is the value, not the spelling: 2.0 and 2e0 are both 2, whereas 2.5 is refused
    // in the cases above. Nothing had to be mended, so the result is Loaded and no file is moved
    // aside.
    WriteText(FilePath(), R"({"IncomeIndex":2.0,"UpdateLevelCount":2e0,"BuildingLevel":-3.0})");
    GameData d = Authored();
    LogCapture log;
    ASSERT_EQ(SaveManager::LoadData(d, dir_.path()), SaveManager::LoadResult::Loaded) << log.Errors();
    EXPECT_EQ(d.IncomeIndex, 2);
    EXPECT_EQ(d.UpdateLevelCount, 2);
    EXPECT_EQ(d.BuildingLevel, -3);
    EXPECT_TRUE(MovedAside().empty());
}

// The periodic save copies the record and the writer serialises the copy later: what lands is the record as
// it was at the newest save, whatever the game does to it meanwhile, and each folder keeps its own record.
TEST_F(SaveFileTest, ABackgroundSaveLandsTheRecordAsItWasAtTheNewestSave) {
    TempDir other;
    GameData d = Authored();
    d.SetTotalMoney(10.f);
    SaveManager::SaveInBackground(d, dir_.path());
    d.SetTotalMoney(20.f);
    SaveManager::SaveInBackground(d, other.path());
    // The expected text is taken now, because the record changes again before the writer is waited
    // for.
    const std::string twenty = TextOf(d);
    d.SetTotalMoney(30.f);  // after the last save: never saved
    d.UpdateLevelCount = 9;
    // Files are written on the writer's own time, so reading one before this returns could find an
    // old file or none.
    SaveManager::FinishWriting();
    // Puts the record back to what it was at the first save, to build the text expected in the
    // first folder.
    d.SetTotalMoney(10.f);
    d.UpdateLevelCount = Authored().UpdateLevelCount;
    EXPECT_EQ(ReadText(FilePath()), TextOf(d)) << "the first folder holds the record of its own save";
    EXPECT_EQ(ReadText(SaveManager::FilePath(other.path())), twenty);

    // Three saves of one folder follow each other without a wait. Whether the first two reach the
    // disk is left open; only the last one has to be there at the end.
    for (float money : {40.f, 50.f, 60.f}) {
        d.SetTotalMoney(money);
        SaveManager::SaveInBackground(d, dir_.path());
    }
    SaveManager::FinishWriting();
    EXPECT_EQ(ReadText(FilePath()), TextOf(d)) << "the newest of several saves lands";
}

// Play's periodic save is asked for inside a frame and made once the frame is done: nothing is handed over
// before that, the record lands as the frame left it, asking twice in a frame makes one save, and
// FinishWriting makes a save still due.
TEST_F(SaveFileTest, APeriodicSaveAskedForInAFrameIsMadeOnceTheFrameIsDone) {
    dn::World world(dn::WorldOptions{"", dir_.path(), 1, false});  // the current World: its folder is ours
    GameData d = Authored();
    // The writer counts for the whole process, and other tests may have used it, so only the
    // difference is compared below.
    const uint64_t writtenBefore = SaveManager::Writer().FilesWritten();
    d.SetTotalMoney(10.f);
    SaveManager::SaveAfterFrame(d);
    SaveManager::SaveAfterFrame(d);
    // This later value has to end up in the file, so the request does not copy the record's
    // contents. The record therefore has to stay alive until the due save is made.
    d.SetTotalMoney(20.f);  // later in the same frame
    // Without the wait, a save handed over too early might still be under way, and the check for a
    // missing file could pass by luck.
    SaveManager::Writer().Wait();
    EXPECT_FALSE(std::filesystem::exists(FilePath())) << "nothing is handed over inside the frame";
    SaveManager::MakeDueSave();
    SaveManager::Writer().Wait();
    EXPECT_EQ(ReadText(FilePath()), TextOf(d)) << "the record as the frame left it";
    EXPECT_EQ(SaveManager::Writer().FilesWritten() - writtenBefore, 1u) << "one save for both asks";

    d.SetTotalMoney(30.f);
    // The request was used up by the save above, so this call has nothing to do and the file keeps
    // the 20.
    SaveManager::MakeDueSave();
    SaveManager::Writer().Wait();
    EXPECT_NE(ReadText(FilePath()), TextOf(d)) << "no save was due";
    SaveManager::SaveAfterFrame(d);
    SaveManager::FinishWriting();
    EXPECT_EQ(ReadText(FilePath()), TextOf(d)) << "finishing makes the save still due";
}

// A save the player's own account may not read is the player's to mend: it is left exactly as it is, never
// taken for a damaged save, and nothing is written over it.
TEST_F(SaveFileTest, ASaveThatMayNotBeReadIsLeftAsItIsAndNotWrittenOver) {
    // Root is not held back by permission bits, so the load would succeed and there would be
    // nothing to test.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string path = FilePath();
    // The mode set next, 0200, lets the owner write but not read. Writing is thus still allowed by
    // the file's permissions, and a save that is refused below is refused by the game's own
    // decision.
    WriteText(path, "{\"totalMoney\":5000}");
    ::chmod(path.c_str(), 0200);
    GameData d = Authored();
    LogCapture log;
    EXPECT_EQ(SaveManager::LoadData(d, dir_.path()), SaveManager::LoadResult::Held);
    EXPECT_NE(log.Errors().find("Permission denied"), std::string::npos) << log.Errors();
    EXPECT_NE(log.Errors().find("left as it is"), std::string::npos) << log.Errors();
    d.SetTotalMoney(77.f);
    EXPECT_FALSE(SaveManager::SaveData(d, dir_.path()));
    SaveManager::SaveInBackground(d);
    SaveManager::FinishWriting();
    // The folder started with one file, so a count of 1 rules out a moved copy, a temporary file
    // and a second save all at once.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "nothing moved aside, no temporary file, no fresh save";
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadText(path), "{\"totalMoney\":5000}");
}

// A folder at the temporary file's name is not the game's to remove: it is named once, and every save still
// lands through the second name.
TEST_F(SaveFileTest, AFolderAtTheTemporaryNameIsNamedAndTheSaveStillLands) {
    std::filesystem::create_directory(FilePath() + ".tmp");
    GameData d = Authored();
    LogCapture log;
    // Saves twice, since a single save could not show that the warning is given only once.
    for (float money : {42.f, 43.f}) {
        d.SetTotalMoney(money);
        ASSERT_TRUE(SaveManager::SaveData(d, dir_.path())) << log.Errors();
        EXPECT_EQ(ReadText(FilePath()), TextOf(d));
    }
    EXPECT_NE(log.Warnings().find(FilePath() + ".tmp is in the way"), std::string::npos) << log.Warnings();
    // The first and the last match are at the same position only when the text occurs once.
    EXPECT_EQ(log.Warnings().find("in the way"), log.Warnings().rfind("in the way")) << "said once";
    EXPECT_TRUE(std::filesystem::is_directory(FilePath() + ".tmp"));
    // The second name was renamed to the save itself, so it must be gone afterwards.
    EXPECT_FALSE(std::filesystem::exists(FilePath() + ".tmp2"));
}

TEST_F(SaveFileTest, ATemporaryFileLeftByAKilledRunIsRemovedAtLoad) {
    GameData d = Authored();
    ASSERT_TRUE(SaveManager::SaveData(d, dir_.path()));
    // Text that stops in the middle of a key, as a killed write leaves it. The real save beside it
    // is whole, so the load is an ordinary one and just clears this away.
    WriteText(FilePath() + ".tmp", "{\"totalMo");
    GameData back = Authored();
    EXPECT_EQ(SaveManager::LoadData(back, dir_.path()), SaveManager::LoadResult::Loaded);
    EXPECT_FALSE(std::filesystem::exists(FilePath() + ".tmp"));
}

// A data folder that cannot take the save (here folders sit at both temporary names) is said once per
// reason, not twice a second for the rest of the session.
TEST_F(SaveFileTest, ASaveThatKeepsFailingIsReportedOnceUntilItWorksAgain) {
    GameData d = Authored();
    BlockTemporaryNames();
    LogCapture log;
    for (int i = 0; i < 20; ++i) {
        // The money changes each time, so each of the 20 attempts has new text to write.
        d.SetTotalMoney(float(i));
        EXPECT_FALSE(SaveManager::SaveData(d, dir_.path()));
    }
    // Counts the captured lines of one level that contain the text, so an error and a warning with
    // similar words stay apart.
    auto count = [&](dn::LogLevel level, const char* text) {
        return std::count_if(log.lines.begin(), log.lines.end(), [&](const LogCapture::Line& l) {
            return l.level == level && l.text.find(text) != std::string::npos;
        });
    };
    EXPECT_EQ(count(dn::LogLevel::Error, "could not be saved"), 1) << log.Errors();

    UnblockTemporaryNames();
    d.SetTotalMoney(100.f);
    EXPECT_TRUE(SaveManager::SaveData(d, dir_.path()));
    // A second good save shows that the message about saving again is given at the recovery and
    // not after each success.
    d.SetTotalMoney(101.f);
    EXPECT_TRUE(SaveManager::SaveData(d, dir_.path()));
    BlockTemporaryNames();
    d.SetTotalMoney(102.f);
    EXPECT_FALSE(SaveManager::SaveData(d, dir_.path()));
    EXPECT_EQ(count(dn::LogLevel::Warning, "being saved again"), 1);
    EXPECT_EQ(count(dn::LogLevel::Error, "could not be saved"), 2) << "a failure after a recovery is news";
    UnblockTemporaryNames();
    EXPECT_TRUE(SaveManager::SaveData(d, dir_.path()));
}

// Something that is not a file in the save's place (a folder, or a FIFO, which is never opened for long
// enough to block) is moved aside as a damaged save is, and saving goes on.
TEST_F(SaveFileTest, SomethingThatIsNotAFileIsMovedAsideToo) {
    struct Case {
        const char* name;
        const char* said;
    };
    for (const Case& c : {Case{"folder", "it is a folder"}, Case{"fifo", "it is a FIFO"}}) {
        SCOPED_TRACE(c.name);
        // Clears what the round before moved aside, so the count of one below belongs to this
        // round. remove_all is needed because the first round leaves a folder there.
        for (const std::string& aside : MovedAside()) std::filesystem::remove_all(aside);
        if (std::string(c.name) == "folder")
            std::filesystem::create_directory(FilePath());
        else
            ASSERT_EQ(::mkfifo(FilePath().c_str(), 0644), 0);
        GameData d = Authored();
        LogCapture log;
        EXPECT_EQ(SaveManager::LoadData(d, dir_.path()), SaveManager::LoadResult::Recovered);
        EXPECT_NE(log.Errors().find(c.said), std::string::npos) << log.Errors();
        ASSERT_EQ(MovedAside().size(), 1u);
        // Both sides are true for the folder and false for the FIFO, which shows that the thing
        // itself was moved and not replaced by a plain file.
        EXPECT_EQ(std::string(c.name) == "folder", std::filesystem::is_directory(MovedAside()[0]));
        EXPECT_EQ(ReadText(FilePath()), TextOf(d));
        // Removes the fresh save, since mkfifo fails when the name is already taken.
        std::filesystem::remove(FilePath());
    }
}

TEST_F(SaveFileTest, ASecondBadFileNeverOverwritesTheFirst) {
    GameData d = Authored();
    LogCapture log;
    WriteText(FilePath(), "first");
    // Neither text is JSON, so each of the two loads moves a file aside. They follow each other at
    // once, so the second name must differ even when there is next to no time between them.
    SaveManager::LoadData(d, dir_.path());
    WriteText(FilePath(), "second");
    SaveManager::LoadData(d, dir_.path());
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{ReadText(aside[0]), ReadText(aside[1])};
    // The order of the two names need not be the order in which the files were moved, so the
    // contents are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SaveFileTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
    GameData d = Authored();
    ASSERT_TRUE(SaveManager::SaveData(d, dir_.path()));
    const std::string old = ReadText(FilePath());
    // Folders in the way of both temporary names make the write fail before anything is replaced.
    BlockTemporaryNames();
    d.SetTotalMoney(5.f);
    LogCapture log;
    EXPECT_FALSE(SaveManager::SaveData(d, dir_.path()));
    // The message has to name the path that was in the way, not just the save that failed.
    EXPECT_NE(log.Errors().find(FilePath() + ".tmp"), std::string::npos) << log.Errors();
    EXPECT_EQ(ReadText(FilePath()), old);
    UnblockTemporaryNames();
    EXPECT_TRUE(SaveManager::SaveData(d, dir_.path())) << "the next save tries again";
}

TEST(SaveWithoutWorld, NothingIsTouchedWithoutADataFolder) {
    // The test depends on this: with a World left over from elsewhere, the calls below would use
    // that world's data folder. Calls that pass a folder themselves do not need a World.
    ASSERT_EQ(dn::World::Current(), nullptr);
    GameData d;
    LogCapture log;
    EXPECT_FALSE(SaveManager::SaveData(d));
    EXPECT_EQ(SaveManager::LoadData(d), SaveManager::LoadResult::NoFolder);
    EXPECT_NE(log.Errors().find("no World"), std::string::npos);
}

class SaveInWorldTest : public coretest::WorldTest {};

TEST_F(SaveInWorldTest, UsesTheWorldsDataFolder) {
    GameData d = Authored();
    d.BuildingLevel = 4;
    ASSERT_TRUE(SaveManager::SaveData(d));
    // A blank record, so the 4 checked below can only have come from the file.
    GameData back;
    EXPECT_EQ(SaveManager::LoadData(back), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(back.BuildingLevel, 4);
    EXPECT_TRUE(std::filesystem::exists(data_ / "GameData.txt"));
}

// The worst a save file can hold within the right types: every index out of range, every list empty.
// The worst values a file can hold are mended to what the game has before anything reads them, so no
// index reaches past a list and no stage opens a city the game does not have.
TEST_F(SaveFileTest, TheWorstFileCannotMakeTheGameReadOutOfRange) {
    WriteText(FilePath(),
              R"({"IncomeIndex":-5,"penIndex":2147483647,"StaminaIndex":-2147483648,)"
              R"("PowerUpIndex":99999,"LevelCount":-1,"HowManyLevel":2147483647,"RewardedIndex":500,)"
              R"("ActiveLootLevelIndex":-7,"IncomeList":[],"MinesAmount":[],"levels":[],)"
              R"("UpdateLevelCount":15,"CollectedRewardDayBools":[],"totalMoney":-50})");
    // Kept apart from the record that is loaded into, as most of the mended values are expected to
    // equal the game's own.
    const GameData game = Authored();
    GameData d = game;
    LogCapture log;
    ASSERT_EQ(SaveManager::LoadData(d, dir_.path()), SaveManager::LoadResult::Recovered);

    EXPECT_EQ(d.TotalMoney(), -50.f) << "loading leaves money to the next write through TotalMoney";
    // Fields are mended in different ways: the income index moves to the nearest valid value, so
    // -5 becomes 0, while LevelCount and HowManyLevel go back to what the game's record says.
    EXPECT_EQ(d.IncomeIndex, 0);
    EXPECT_EQ(d.LevelCount, game.LevelCount);
    EXPECT_EQ(d.HowManyLevel, game.HowManyLevel);
    EXPECT_EQ(d.UpdateLevelCount, game.HowManyLevel) << "the last city the game has";
    // 500 comes down to the length of the reward list, 7 in the authored record. That is one past
    // its last index, so this field may stand at the end of its list.
    EXPECT_EQ(d.RewardedIndex, int(game.CollectedRewardDayBools.size()));
    EXPECT_EQ(d.ActiveLootLevelIndex, 0);
    EXPECT_EQ(d.IncomeList, game.IncomeList);
    EXPECT_EQ(d.MinesAmount, game.MinesAmount);
    EXPECT_EQ(d.levels.size(), game.levels.size());
    EXPECT_NE(d.CurrentLevel(), nullptr);
    // A short made-up table. The fallback of -1 is no price, so getting it back shows that neither
    // index fell inside the list.
    const std::vector<int> prices{100, 200};
    EXPECT_EQ(ListValue(prices, d.PowerUpIndex, -1), -1) << "an upgrade past its table is simply at its end";
    EXPECT_EQ(ListValue(prices, d.StaminaIndex, -1), -1);
    for (const char* named : {"IncomeIndex", "LevelCount", "UpdateLevelCount", "RewardedIndex"})
        EXPECT_NE(log.Errors().find(named), std::string::npos) << named;
    // These have no checks of their own. They run over the mended lists, where an index out of
    // range would show as a crash or in a memory checker.
    d.NextCityReset();
    d.ResetData();
    d.FullSource();

    // Stages below the first city.
    for (int stage : {-1, 0}) {
        // The file holds just this one key, so the stage is the only thing that can need mending,
        // and both values rise to 1.
        WriteText(FilePath(), R"({"UpdateLevelCount":)" + std::to_string(stage) + "}");
        GameData e = game;
        ASSERT_EQ(SaveManager::LoadData(e, dir_.path()), SaveManager::LoadResult::Recovered);
        EXPECT_EQ(e.UpdateLevelCount, 1) << stage;
    }
}

// A child process saves over and over and is killed at random moments; the file must always parse.
TEST_F(SaveFileTest, AKilledSaveNeverLeavesABrokenFile) {
    GameData d = Authored();
    // 400 names make the file long enough to take some time to write, which gives the kill a
    // chance to land inside a save.
    for (int i = 0; i < 400; ++i) d.DestroyedBlocks.push_back("Block" + std::to_string(i));
    ASSERT_TRUE(SaveManager::SaveData(d, dir_.path()));

    // The fixed seed gives the same delays on each run, though where in a save the kill lands
    // still depends on the machine.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int kills = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child's log is silenced, so up to 200 children do not write into the test's
            // output.
            dn::SetLogSink([](dn::LogLevel, const std::string&) {});
            GameData mine = d;
            // Without an end on purpose: the child must not return from the test body, where it
            // would carry on as a second copy of the test program and clean up the folder it
            // shares with the parent.
            for (int n = 0;; ++n) {
                mine.SetTotalMoney(float(n));
                // The number of names runs from 100 up to 399 and starts again, so successive
                // files differ in length. A save that wrote over the old file in place could then
                // leave a broken tail or a cut end.
                mine.DestroyedBlocks.resize(size_t(100 + n % 300));
                SaveManager::SaveData(mine, dir_.path());
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting makes sure the child is gone before the file is read, and keeps finished
        // processes from piling up over the rounds.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Counts a child only if SIGKILL ended it. One that crashed or exited by itself is left
        // out, and the total of 200 at the end would fail.
        kills += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;

        GameData back;
        std::string error;
        // The text is parsed directly. LoadData would move a broken file aside and write a fresh
        // one, and so hide the very damage the test looks for in the later rounds.
        ASSERT_TRUE(GameDataJson::Read(back, ReadText(FilePath()), error, true))
            << "after kill " << round << ": " << error;
    }
    EXPECT_EQ(kills, 200);
}

}  // namespace

namespace {

// The writer's bytes must never drift: a saved file is read back by older and newer builds alike. The record
// holds the awkward values: shortest floats in both notations, negative zero, huge and tiny numbers, text
// with quotes, control characters, non-ASCII and broken UTF-8, and nested lists.
GameData GoldenRecord() {
    // Starts blank and not from the authored file, so changing the game's content does not change
    // the expected text.
    GameData d;
    d.SetTotalMoney(1234.5f);
    d.LevelCount = 1;
    d.HowManyLevel = 3;
    d.UpdateLevelCount = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be spelled as one negated int literal.
    d.BuildingLevel = -2147483647 - 1;
    d.MaxStamina = 0.1f;
    d.HighScoreDepth = -0.f;
    d.NewZoneCost = 1e20f;
    d.x2or4Reward = 1e-4f;
    d.IncomeList = {0.1f, 250.f, 123456792.f, 1.5e-5f, 3.4028235e38f, 7.038531e-26f};
    // The length 11 counts the tab and the zero byte: 3 + 1 + 3 + 1 + 3. Without it the name would
    // end at the zero.
    d.DestroyedBlocks = {"Block (3)", "quote \" and \\ back", std::string("tab\tnul\0end", 11),
                         "caf\xc3\xa9 \xe2\x9b\x8f", "broken \xff\xfe"};
    d.MinesAmount = {0, 1, -1, 2147483647};
    d.CollectedRewardDayBools = {true, false, true};
    // Covers emptiness at two depths: a building with no counters, and a whole entry whose lists
    // are all empty.
    d.levels = {Levels{{1, 2}, {true, false}, {LevelBuildingCount{{3, 4}}, LevelBuildingCount{{}}}},
                Levels{}};
    return d;
}

TEST(SaveGolden, TheWrittenTextIsByteForByteTheCommittedOne) {
    std::string text;
    GameDataJson::Write(GoldenRecord(), text);
    // The path leads into the source tree, so the text is compared with the committed file and a
    // rewrite shows up as a change there. In a run that rewrites it, the comparison below reads
    // back what was just written, so only a run without the variable tests the format.
    const std::string path = std::string(DEEPNIB_SOURCE_DIR) + "/tests/core/golden/GameData.txt";
    // After a deliberate change of the format, DEEPNIB_WRITE_GOLDEN=1 writes the new text for review.
    if (std::getenv("DEEPNIB_WRITE_GOLDEN")) WriteText(path, text);
    EXPECT_EQ(text, ReadText(path));
}

}  // namespace
