/*
 * Checks the store that keeps settings as typed values under text keys, on SQLite and on a flat
 * file. Parameterised tests put one set of contracts to both formats: fallbacks, types, commits,
 * odd keys, and what happens when the file cannot be used. The tests after them look at what
 * belongs to one format, such as links and locks for SQLite and the exact text for the flat file.
 * Durability is shown by opening the same path again, in a second store or after closing the
 * first.
 */
#include "platform/KeyValueStore.h"

#include "platform/FlatKeyValueFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using dn::KeyValueFormat;
using dn::KeyValueStore;

namespace {

// Every contract holds for both formats: each test runs once on SQLite and once on the flat file.
class KeyValueStoreTest : public ::testing::TestWithParam<KeyValueFormat> {
  protected:
    // The name depends on the format, so the tests take it from here and do not spell out an
    // extension.
    std::string FileName() const { return dn::KeyValueFileName(GetParam()); }
    std::string DbPath() const { return (dir_ / FileName()).string(); }

    dn::test::TempDir folder_{"deepnib-kv"};
    const fs::path dir_{folder_.path()};
};

TEST_P(KeyValueStoreTest, AbsentKeysReadTheFallback) {
    KeyValueStore store(GetParam());
    // The special path ":memory:" opens a store without a file in either format, and it counts as
    // open.
    ASSERT_TRUE(store.Open(":memory:"));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.GetInt("FirstBuild"), 0);
    EXPECT_EQ(store.GetInt("FirstBuild", 7), 7);
    EXPECT_EQ(store.GetFloat("Volume"), 0.f);
    EXPECT_EQ(store.GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("Name"), "");
    EXPECT_EQ(store.GetString("Name", "none"), "none");
    EXPECT_FALSE(store.HasKey("FirstBuild"));
}

TEST_P(KeyValueStoreTest, ValuesKeepTheirTypes) {
    KeyValueStore store(GetParam());
    ASSERT_TRUE(store.Open(":memory:"));
    store.SetInt("Haptic", 1);
    store.SetInt("Min", std::numeric_limits<int>::min());
    store.SetInt("Max", std::numeric_limits<int>::max());
    store.SetFloat("Money", 0.1f);
    // Infinity is a value like any other and must come back; only NaN is refused, in a test
    // further down.
    store.SetFloat("Far", std::numeric_limits<float>::infinity());
    store.SetString("Name", "Pen \xE2\x9C\x8F");
    store.SetString("Empty", "");

    EXPECT_EQ(store.GetInt("Haptic"), 1);
    EXPECT_EQ(store.GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("Max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("Money"), 0.1f);
    EXPECT_EQ(store.GetFloat("Far"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetString("Name"), "Pen \xE2\x9C\x8F");
    // A stored empty text is a value, so the fallback must not replace it.
    EXPECT_EQ(store.GetString("Empty", "fallback"), "");
    EXPECT_TRUE(store.HasKey("Empty"));
}

// A value is read only as the type it was written with: the int 1 does not turn into 1.0 or "1".
// The key still exists, so HasKey and a getter that gives the fallback do not contradict each
// other.
TEST_P(KeyValueStoreTest, ReadingAnotherTypeGivesTheFallback) {
    KeyValueStore store(GetParam());
    ASSERT_TRUE(store.Open(":memory:"));
    store.SetInt("Flag", 1);
    EXPECT_EQ(store.GetFloat("Flag", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("Flag", "x"), "x");
    EXPECT_TRUE(store.HasKey("Flag"));

    // A write of another type replaces the type too.
    store.SetString("Flag", "yes");
    EXPECT_EQ(store.GetInt("Flag"), 0);
    EXPECT_EQ(store.GetString("Flag"), "yes");
}

TEST_P(KeyValueStoreTest, DeleteKeyAndDeleteAll) {
    KeyValueStore store(GetParam());
    ASSERT_TRUE(store.Open(DbPath()));
    store.SetInt("A", 1);
    store.SetFloat("B", 2.f);
    store.SetString("C", "3");
    store.DeleteKey("A");
    // Deleting a key that is not there does nothing and must not disturb the others.
    store.DeleteKey("NeverThere");
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_EQ(store.GetInt("A"), 0);
    EXPECT_TRUE(store.HasKey("B"));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("B"));
    EXPECT_FALSE(store.HasKey("C"));
    store.SetInt("D", 4);  // the store still works after clearing

    // Closing and opening again shows that the deletions reached the file and were not just made
    // in memory, and that D, written after the clearing, was kept.
    store.Close();
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_FALSE(store.HasKey("B"));
    EXPECT_FALSE(store.HasKey("C"));
    EXPECT_EQ(store.GetInt("D"), 4);
}

TEST_P(KeyValueStoreTest, ValuesSurviveReopeningTheFile) {
    {
        // The block ends the first store without a call to Close, so its destructor alone must
        // leave the file complete and free for the next one.
        KeyValueStore store(GetParam());
        ASSERT_TRUE(store.Open(DbPath()));
        store.SetInt("ReviewShown", 1);
        store.SetInt("Negative", -42);
        store.SetFloat("Money", 1234.567f);
        store.SetString("ADVERTISING_ID1", "3f1c-aa");
        store.SetInt("Overwritten", 1);
        store.SetInt("Overwritten", 2);
    }
    KeyValueStore store(GetParam());
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(store.GetInt("ReviewShown"), 1);
    EXPECT_EQ(store.GetInt("Negative"), -42);
    EXPECT_EQ(store.GetFloat("Money"), 1234.567f);
    EXPECT_EQ(store.GetString("ADVERTISING_ID1"), "3f1c-aa");
    EXPECT_EQ(store.GetInt("Overwritten"), 2);
    // The fallback of -1 shows that the type is saved with the value: a file that kept bare
    // numbers would give 1 here.
    EXPECT_EQ(store.GetFloat("ReviewShown", -1.f), -1.f);  // still an int after the round trip
}

TEST_P(KeyValueStoreTest, EachWriteIsCommittedBeforeItReturns) {
    // A second connection sees only what was committed to the file, so it shows that no write waits for
    // Close.
    KeyValueStore writer(GetParam());
    ASSERT_TRUE(writer.Open(DbPath()));
    writer.SetInt("AdsOpened", 3);
    writer.SetString("Gone", "soon");
    writer.DeleteKey("Gone");
    {
        // Opened while the writer is still open, so the reader cannot profit from anything the
        // writer does on closing.
        KeyValueStore reader(GetParam());
        ASSERT_TRUE(reader.Open(DbPath()));
        EXPECT_EQ(reader.GetInt("AdsOpened"), 3);
        EXPECT_FALSE(reader.HasKey("Gone"));
    }
    writer.DeleteAll();
    // A new reader is opened after DeleteAll so that it reads the file as it is now and not what
    // an earlier reader had loaded.
    KeyValueStore reader(GetParam());
    ASSERT_TRUE(reader.Open(DbPath()));
    EXPECT_FALSE(reader.HasKey("AdsOpened"));
}

TEST_P(KeyValueStoreTest, KeysWithQuotesAndSqlAreStoredVerbatim) {
    const std::string injection = "x'); DROP TABLE kv; --";
    const std::string quotes = "say \"hi\" and 'bye' ; DELETE FROM kv WHERE 1=1";
    // The length is given because the text would otherwise end at the NUL, and the key would
    // become plain "a".
    const std::string withNul("a\0b", 3);
    {
        KeyValueStore store(GetParam());
        ASSERT_TRUE(store.Open(DbPath()));
        store.SetInt("Plain", 5);
        store.SetInt(injection, 1);
        // The same SQL text serves as a key above and as a value here, so both paths into the
        // database must treat it as data. If any of it ran, the table would be gone or empty and
        // the reads after reopening would fail.
        store.SetString(quotes, injection);
        store.SetInt(withNul, 9);
        store.SetInt("a", 8);  // must not collide with the key that only starts with "a"
    }
    KeyValueStore store(GetParam());
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(store.GetInt("Plain"), 5);
    EXPECT_EQ(store.GetInt(injection), 1);
    EXPECT_EQ(store.GetString(quotes), injection);
    EXPECT_EQ(store.GetInt(withNul), 9);
    EXPECT_EQ(store.GetInt("a"), 8);
    // Deletion takes the key along its own path, so it is tried too; Plain must survive it.
    store.DeleteKey(injection);
    EXPECT_FALSE(store.HasKey(injection));
    EXPECT_EQ(store.GetInt("Plain"), 5);
}

TEST_P(KeyValueStoreTest, NaNIsRefusedAndTheOldValueKept) {
    KeyValueStore store(GetParam());
    ASSERT_TRUE(store.Open(":memory:"));
    store.SetFloat("Speed", 3.f);
    ::testing::internal::CaptureStderr();
    // SetFloat returns nothing the test could check, so the refusal shows in the log and in the
    // old value, 3, still being there.
    store.SetFloat("Speed", std::numeric_limits<float>::quiet_NaN());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[store] "), std::string::npos) << log;
    EXPECT_EQ(store.GetFloat("Speed"), 3.f);
}

// The parent folder is missing, so neither format can create its file. The store must then go on
// in memory, and the five changes that follow must not each log the same trouble again.
TEST_P(KeyValueStoreTest, UnopenablePathLogsOnceAndActsAsAnEmptyMemoryStore) {
    const std::string path = (dir_ / "no-such-folder" / FileName()).string();
    KeyValueStore store(GetParam());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Open(path));
    store.SetInt("FirstUpdate", 1);
    store.SetString("S", "v");
    store.DeleteKey("S");
    store.DeleteAll();
    store.SetFloat("F", 1.5f);
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(store.IsOpen());
    // Searching backwards from position 0 can match only at the very start, so the warning must be
    // the first thing logged.
    EXPECT_EQ(log.rfind("warning: [store] ", 0), 0u) << log;
    EXPECT_NE(log.find(path), std::string::npos) << log;
    const char* reason =
        GetParam() == KeyValueFormat::Sqlite ? "unable to open database file" : "does not exist";
    EXPECT_NE(log.find(reason), std::string::npos) << "the reason is named: " << log;
    // "warning: [store] " has 17 characters and its "[store] " begins at position 9, so a search
    // from 18 can find only a second message.
    EXPECT_EQ(log.find("[store] ", 18), std::string::npos) << "logged more than once: " << log;
    // F was set after DeleteAll and is still there, while FirstUpdate was set before it and is
    // gone: the store in memory obeys the same order of changes as a file would.
    EXPECT_EQ(store.GetFloat("F"), 1.5f);
    EXPECT_FALSE(store.HasKey("FirstUpdate"));
    EXPECT_FALSE(fs::exists(path));
}

// A settings file of random bytes would otherwise leave the settings in memory at every launch.
TEST_P(KeyValueStoreTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreKeepsTheSettings) {
    const std::string path = DbPath();
    std::string junk(4096, '\0');
    // Mixed bytes from a fixed formula, the same in each run so that the copy can be compared
    // later. The first byte is 0, so the file begins neither like an SQLite database nor like the
    // flat file's header.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 2654435761u) >> 13);
    {
        std::ofstream out(path, std::ios::binary);
        out << junk;
    }
    {
        KeyValueStore store(GetParam());
        ::testing::internal::CaptureStderr();
        // Open returns true here, unlike with a missing folder: the damaged file is out of the way
        // and a new one stands at the same path.
        EXPECT_TRUE(store.Open(path));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(path), std::string::npos) << log;
        EXPECT_NE(log.find("moved aside"), std::string::npos) << log;
        EXPECT_TRUE(store.IsOpen());
        store.SetInt("Haptic", 1);
    }
    std::vector<fs::path> aside;
    // What follows ".corrupt-" in the name is not fixed here, so the files are found by their
    // beginning. Exactly one is expected, since the store was opened once on damaged content.
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().rfind(FileName() + ".corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), junk)
        << "the damaged file is kept as it was";

    KeyValueStore again(GetParam());
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(again.Open(path));
    // A silent second opening shows that the damage was dealt with for good and is not met again
    // at each start.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.GetInt("Haptic"), 1) << "the fresh store is durable";
}

TEST_P(KeyValueStoreTest, NeverOpenedStoreWorksInMemory) {
    KeyValueStore store(GetParam());
    EXPECT_FALSE(store.IsOpen());
    store.SetInt("CityButtonActive", 1);
    EXPECT_EQ(store.GetInt("CityButtonActive"), 1);
}

TEST_P(KeyValueStoreTest, CloseEmptiesTheStoreAndReopenSwitchesFiles) {
    KeyValueStore store(GetParam());
    ASSERT_TRUE(store.Open(DbPath()));
    store.SetInt("Kept", 1);
    // Close forgets the values held in memory but leaves the file alone, as the last check of this
    // test shows.
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.HasKey("Kept"));

    const std::string other = (dir_ / ("other-" + FileName())).string();
    ASSERT_TRUE(store.Open(other));
    // The new file must start empty. A value carried over from the first one would show up here as
    // Kept.
    EXPECT_FALSE(store.HasKey("Kept"));
    ASSERT_TRUE(store.Open(DbPath()));  // opening again closes the other file first
    EXPECT_EQ(store.GetInt("Kept"), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, KeyValueStoreTest,
                         ::testing::Values(KeyValueFormat::Sqlite, KeyValueFormat::Flat),
                         [](const auto& info) {
                             // Names the two runs of each test, so a failure says which format it
                             // came from.
                             return info.param == KeyValueFormat::Sqlite ? "Sqlite" : "Flat";
                         });

// The flat file's own text: what a damaged or hand-edited file does, and that equal stores give equal files.
// The settings database, as hostile disks and files leave it.
class SqliteStoreTest : public ::testing::Test {
  protected:
    std::string DbPath() const { return (dir_ / "prefs.sqlite").string(); }
    // Lists everything in the folder by name. The order a directory iterator gives is not
    // specified, so the names are sorted before they are compared.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    dn::test::TempDir folder_{"deepnib-sqlite"};
    const fs::path dir_{folder_.path()};
};

// Between two changes the store holds no journal, log or index beside it, so on a full disk it never keeps
// space the save needs.
TEST_F(SqliteStoreTest, NoSideFileStaysBesideTheStoreBetweenChanges) {
    KeyValueStore store(KeyValueFormat::Sqlite);
    ASSERT_TRUE(store.Open(DbPath()));
    // Each call is a change of its own, so twenty chances to leave a side file behind. The store
    // is still open when the folder is listed, so a clean-up on closing cannot hide one.
    for (int i = 0; i < 20; ++i) store.SetInt("Key" + std::to_string(i), i);
    EXPECT_EQ(Files(), std::vector<std::string>{"prefs.sqlite"});
}

// A link in the store's place is not followed: the other database is never written.
TEST_F(SqliteStoreTest, ALinkInTheStoresPlaceIsNotFollowed) {
    const std::string other = (dir_ / "other.sqlite").string();
    {
        KeyValueStore victim(KeyValueFormat::Sqlite);
        ASSERT_TRUE(victim.Open(other));
        // The first database is filled and closed before the link is made, so the later checks
        // compare with what is really in its file.
        victim.SetInt("Theirs", 7);
    }
    fs::create_symlink(other, DbPath());
    KeyValueStore store(KeyValueFormat::Sqlite);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Open(DbPath()));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("symbolic link"), std::string::npos) << log;
    // The store was not opened, so this write stays in memory. The other database is then read
    // directly to show that Mine did not get into it through the link.
    store.SetInt("Mine", 1);
    KeyValueStore check(KeyValueFormat::Sqlite);
    ASSERT_TRUE(check.Open(other));
    EXPECT_EQ(check.GetInt("Theirs"), 7);
    EXPECT_FALSE(check.HasKey("Mine"));
}

// A database whose table "kv" has another shape once left the settings in memory at every launch.
TEST_F(SqliteStoreTest, ATableOfAnotherShapeIsMovedAsideAndAFreshStoreStarts) {
    // The table is made with SQLite itself, since the store would not create such a shape. The
    // result is a sound database, so only a check of the columns can tell that it is not the
    // store's. It is closed before the store opens the path.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv (k INTEGER, v INTEGER);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        KeyValueStore store(KeyValueFormat::Sqlite);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(store.Open(DbPath()));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("moved aside"), std::string::npos) << log;
        EXPECT_NE(log.find("is not the store's"), std::string::npos) << log;
        store.SetInt("Haptic", 1);
    }
    KeyValueStore again(KeyValueFormat::Sqlite);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(again.Open(DbPath()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.GetInt("Haptic"), 1);
}

// Every write of a session fails alike while another program holds the database: that is said once, and
// again only when it has worked in between.
TEST_F(SqliteStoreTest, AWriteThatKeepsFailingIsSaidOnceAndItsRecoveryOnce) {
    KeyValueStore store(KeyValueFormat::Sqlite);
    ASSERT_TRUE(store.Open(DbPath()));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &holder), SQLITE_OK);
    // A second connection takes the exclusive lock and keeps it, so the store's writes fail until
    // the COMMIT below.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    ::testing::internal::CaptureStderr();
    // Three writes fail while the lock is held and may give one "cannot write". The write of 3
    // after the COMMIT is the first to succeed and gives one "again"; the write of 4 succeeds as
    // well and says nothing.
    for (int i = 0; i < 3; ++i) store.SetInt("Tries", i);
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    store.SetInt("Tries", 3);
    store.SetInt("Tries", 4);
    const std::string log = ::testing::internal::GetCapturedStderr();
    sqlite3_close(holder);
    auto count = [&log](const char* text) {
        size_t n = 0;
        // The search goes on one character after each hit, so every occurrence is counted.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("cannot write"), 1u) << log;
    EXPECT_EQ(count("again"), 1u) << log;
    EXPECT_EQ(store.GetInt("Tries"), 4);
}

TEST(FlatKeyValueFileTest, TextRoundTripsAndDamageIsNamedByByte) {
    // One value of each type. The third key holds a NUL, a newline and a space, which would break
    // a format that split its text at such characters.
    dn::KeyValueMap values{{"b", 2}, {std::string("k\0\n y", 5), std::string("v\nw")}, {"a", 0.1f}};
    const std::string text = dn::FlatKeyValueFile::Format(values);
    // Keys in order, each record sized by lengths, so a key with a newline or a NUL in it reads back.
    using namespace std::string_literals;
    // A record is a type letter, the key's length, the value's length and a newline, then key and
    // value run together and a closing newline. For "a" the value 0.100000001 has 11 characters,
    // hence "f 1 11". The third key has 5 bytes and its value 3, hence "s 5 3". The s suffix keeps
    // the NUL in the expected text, which would otherwise end there.
    EXPECT_EQ(text, "deepnib-kv 1\nf 1 11\na0.100000001\ni 1 1\nb2\ns 5 3\nk\0\n yv\nw\n"s);
    dn::KeyValueMap back;
    std::string why;
    ASSERT_TRUE(dn::FlatKeyValueFile::Parse(text, back, why)) << why;
    EXPECT_EQ(back, values);

    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The header "deepnib-kv 1" and its newline take 13 bytes, so a fault in the first record is
    // reported at byte 13. The cut-off record promises a value of 5 bytes when only "12" is left.
    // Another row claims a key of 99999999999 bytes, which must be measured against the text
    // before it is used. 9999999999 has the right length but is past the largest int, 2147483647.
    const Case cases[] = {
        {"no header", "i 1 1\na1\n", "does not start"},
        {"another version", "deepnib-kv 2\n", "does not start"},
        {"a cut-off record", "deepnib-kv 1\ni 1 5\na12", "at byte 13 is malformed"},
        {"a length past the end", "deepnib-kv 1\ns 99999999999 1\nab\n", "at byte 13 is malformed"},
        {"an unknown type", "deepnib-kv 1\nx 1 1\na1\n", "at byte 13 is malformed"},
        {"no newline after the value", "deepnib-kv 1\ni 1 1\na12", "at byte 13 is malformed"},
        {"an int that is not one", "deepnib-kv 1\ni 1 2\na1x\n", "no value of its type"},
        {"an int past the range", "deepnib-kv 1\ni 1 10\na9999999999\n", "no value of its type"},
        {"an empty float", "deepnib-kv 1\nf 1 0\na\n", "no value of its type"},
        {"a NaN", "deepnib-kv 1\nf 1 3\nanan\n", "no value of its type"},
    };
    for (const Case& c : cases) {
        // The map already holds an entry, so the last check sees both a parser that clears its
        // target before it fails and one that adds records before it finds the fault.
        dn::KeyValueMap into{{"kept", 1}};
        std::string reason;
        EXPECT_FALSE(dn::FlatKeyValueFile::Parse(c.text, into, reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(into, (dn::KeyValueMap{{"kept", 1}})) << c.name << ": a refused file adds nothing";
    }
}

// A half-written temporary file from a killed run never replaces the store, and the next write removes it.
TEST(FlatKeyValueFileTest, AStaleTemporaryFileIsIgnoredAndReplaced) {
    dn::test::TempDir folder{"deepnib-kv-flat"};
    const std::string path = folder.path() + "/prefs.kv";
    {
        KeyValueStore store(KeyValueFormat::Flat);
        ASSERT_TRUE(store.Open(path));
        store.SetInt("Haptic", 1);
    }
    {
        std::ofstream half(path + ".tmp", std::ios::binary);
        // The record announces a key of 6 bytes and stops after "Hap", as if the run had ended in
        // the middle of a write.
        half << "deepnib-kv 1\ni 6 1\nHap";
    }
    KeyValueStore store(KeyValueFormat::Flat);
    ASSERT_TRUE(store.Open(path));
    // The value comes from the real file: opening neither takes over the temporary one nor is
    // stopped by it.
    EXPECT_EQ(store.GetInt("Haptic"), 1);
    store.SetInt("Sound", 0);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    KeyValueStore again(KeyValueFormat::Flat);
    ASSERT_TRUE(again.Open(path));
    // The stored value is 0, which is also the default answer for a missing key, so a fallback of
    // 5 is needed to tell the two apart.
    EXPECT_EQ(again.GetInt("Sound", 5), 0);
}

}  // namespace
