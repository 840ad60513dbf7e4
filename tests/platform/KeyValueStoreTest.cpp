#include "platform/KeyValueStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using dn::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
  protected:
    std::string DbPath() const { return (dir_ / "prefs.sqlite").string(); }

    dn::test::TempDir folder_{"deepnib-kv"};
    const fs::path dir_{folder_.path()};
};

TEST_F(KeyValueStoreTest, AbsentKeysReadTheFallback) {
    KeyValueStore store;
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

TEST_F(KeyValueStoreTest, ValuesKeepTheirTypes) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    store.SetInt("Haptic", 1);
    store.SetInt("Min", std::numeric_limits<int>::min());
    store.SetInt("Max", std::numeric_limits<int>::max());
    store.SetFloat("Money", 0.1f);
    store.SetFloat("Far", std::numeric_limits<float>::infinity());
    store.SetString("Name", "Pen \xE2\x9C\x8F");
    store.SetString("Empty", "");

    EXPECT_EQ(store.GetInt("Haptic"), 1);
    EXPECT_EQ(store.GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("Max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("Money"), 0.1f);
    EXPECT_EQ(store.GetFloat("Far"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetString("Name"), "Pen \xE2\x9C\x8F");
    EXPECT_EQ(store.GetString("Empty", "fallback"), "");
    EXPECT_TRUE(store.HasKey("Empty"));
}

TEST_F(KeyValueStoreTest, ReadingAnotherTypeGivesTheFallback) {
    KeyValueStore store;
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

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAll) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    store.SetInt("A", 1);
    store.SetFloat("B", 2.f);
    store.SetString("C", "3");
    store.DeleteKey("A");
    store.DeleteKey("NeverThere");
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_EQ(store.GetInt("A"), 0);
    EXPECT_TRUE(store.HasKey("B"));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("B"));
    EXPECT_FALSE(store.HasKey("C"));
    store.SetInt("D", 4);  // the store still works after clearing

    store.Close();
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_FALSE(store.HasKey("B"));
    EXPECT_FALSE(store.HasKey("C"));
    EXPECT_EQ(store.GetInt("D"), 4);
}

TEST_F(KeyValueStoreTest, ValuesSurviveReopeningTheFile) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(DbPath()));
        store.SetInt("ReviewShown", 1);
        store.SetInt("Negative", -42);
        store.SetFloat("Money", 1234.567f);
        store.SetString("ADVERTISING_ID1", "3f1c-aa");
        store.SetInt("Overwritten", 1);
        store.SetInt("Overwritten", 2);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(store.GetInt("ReviewShown"), 1);
    EXPECT_EQ(store.GetInt("Negative"), -42);
    EXPECT_EQ(store.GetFloat("Money"), 1234.567f);
    EXPECT_EQ(store.GetString("ADVERTISING_ID1"), "3f1c-aa");
    EXPECT_EQ(store.GetInt("Overwritten"), 2);
    EXPECT_EQ(store.GetFloat("ReviewShown", -1.f), -1.f);  // still an int after the round trip
}

TEST_F(KeyValueStoreTest, EachWriteIsCommittedBeforeItReturns) {
    // A second connection sees only what was committed to the file, so it shows that no write waits for
    // Close.
    KeyValueStore writer;
    ASSERT_TRUE(writer.Open(DbPath()));
    writer.SetInt("AdsOpened", 3);
    writer.SetString("Gone", "soon");
    writer.DeleteKey("Gone");
    {
        KeyValueStore reader;
        ASSERT_TRUE(reader.Open(DbPath()));
        EXPECT_EQ(reader.GetInt("AdsOpened"), 3);
        EXPECT_FALSE(reader.HasKey("Gone"));
    }
    writer.DeleteAll();
    KeyValueStore reader;
    ASSERT_TRUE(reader.Open(DbPath()));
    EXPECT_FALSE(reader.HasKey("AdsOpened"));
}

TEST_F(KeyValueStoreTest, KeysWithQuotesAndSqlAreStoredVerbatim) {
    const std::string injection = "x'); DROP TABLE kv; --";
    const std::string quotes = "say \"hi\" and 'bye' ; DELETE FROM kv WHERE 1=1";
    const std::string withNul("a\0b", 3);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(DbPath()));
        store.SetInt("Plain", 5);
        store.SetInt(injection, 1);
        store.SetString(quotes, injection);
        store.SetInt(withNul, 9);
        store.SetInt("a", 8);  // must not collide with the key that only starts with "a"
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(store.GetInt("Plain"), 5);
    EXPECT_EQ(store.GetInt(injection), 1);
    EXPECT_EQ(store.GetString(quotes), injection);
    EXPECT_EQ(store.GetInt(withNul), 9);
    EXPECT_EQ(store.GetInt("a"), 8);
    store.DeleteKey(injection);
    EXPECT_FALSE(store.HasKey(injection));
    EXPECT_EQ(store.GetInt("Plain"), 5);
}

TEST_F(KeyValueStoreTest, NaNIsRefusedAndTheOldValueKept) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    store.SetFloat("Speed", 3.f);
    ::testing::internal::CaptureStderr();
    store.SetFloat("Speed", std::numeric_limits<float>::quiet_NaN());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[store] "), std::string::npos) << log;
    EXPECT_EQ(store.GetFloat("Speed"), 3.f);
}

TEST_F(KeyValueStoreTest, UnopenablePathLogsOnceAndActsAsAnEmptyMemoryStore) {
    const std::string path = (dir_ / "no-such-folder" / "prefs.sqlite").string();
    KeyValueStore store;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Open(path));
    store.SetInt("FirstUpdate", 1);
    store.SetString("S", "v");
    store.DeleteKey("S");
    store.DeleteAll();
    store.SetFloat("F", 1.5f);
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(log.rfind("warning: [store] ", 0), 0u) << log;
    EXPECT_NE(log.find(path), std::string::npos) << log;
    EXPECT_NE(log.find("unable to open database file"), std::string::npos)
        << "SQLite's error is named: " << log;
    EXPECT_EQ(log.find("[store] ", 18), std::string::npos) << "logged more than once: " << log;
    EXPECT_EQ(store.GetFloat("F"), 1.5f);
    EXPECT_FALSE(store.HasKey("FirstUpdate"));
    EXPECT_FALSE(fs::exists(path));
}

// A settings file of random bytes would otherwise leave the settings in memory at every launch.
TEST_F(KeyValueStoreTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreKeepsTheSettings) {
    const std::string path = DbPath();
    std::string junk(4096, '\0');
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 2654435761u) >> 13);
    {
        std::ofstream out(path, std::ios::binary);
        out << junk;
    }
    {
        KeyValueStore store;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(store.Open(path));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(path), std::string::npos) << log;
        EXPECT_NE(log.find("moved aside"), std::string::npos) << log;
        EXPECT_TRUE(store.IsOpen());
        store.SetInt("Haptic", 1);
    }
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), junk)
        << "the damaged file is kept as it was";

    KeyValueStore again;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.GetInt("Haptic"), 1) << "the fresh store is durable";
}

TEST_F(KeyValueStoreTest, NeverOpenedStoreWorksInMemory) {
    KeyValueStore store;
    EXPECT_FALSE(store.IsOpen());
    store.SetInt("CityButtonActive", 1);
    EXPECT_EQ(store.GetInt("CityButtonActive"), 1);
}

TEST_F(KeyValueStoreTest, CloseEmptiesTheStoreAndReopenSwitchesFiles) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    store.SetInt("Kept", 1);
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.HasKey("Kept"));

    const std::string other = (dir_ / "other.sqlite").string();
    ASSERT_TRUE(store.Open(other));
    EXPECT_FALSE(store.HasKey("Kept"));
    ASSERT_TRUE(store.Open(DbPath()));  // opening again closes the other file first
    EXPECT_EQ(store.GetInt("Kept"), 1);
}

}  // namespace
