/*
 * Checks which folder the game picks for its data from XDG_DATA_HOME and HOME, and how folders are
 * created or refused. The tests that depend on these variables point them into a temporary folder,
 * ask for the default folder and look at the disk. The environment belongs to the whole process,
 * so the fixture saves both variables before each test and puts them back afterwards.
 */
#include "platform/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
  protected:
    // The values are copied into strings because the pointer getenv returns may stop being valid
    // once setenv changes the variable.
    void SetUp() override {
        if (const char* v = getenv("XDG_DATA_HOME")) savedXdg_ = v;
        if (const char* v = getenv("HOME")) savedHome_ = v;
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", savedXdg_);
        Restore("HOME", savedHome_);
    }
    // An empty optional means the variable was not set at all, which is not the same as set to an
    // empty text, so it is removed again and not set to "".
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    dn::test::TempDir folder_{"deepnib-data"};
    const fs::path dir_{folder_.path()};
    std::optional<std::string> savedXdg_, savedHome_;
};

// XDG_DATA_HOME counts only as an absolute path; empty or relative it is ignored for ~/.local/share.
TEST_F(DataFolderTest, AnEmptyOrRelativeXdgDataHomeIsIgnored) {
    const fs::path home = dir_ / "home";
    setenv("HOME", home.c_str(), 1);
    const std::string expected = (home / ".local/share/Brisvale/Deepnib").string();
    const std::string absolute = (dir_ / "xdg").string();
    struct Case {
        const char* xdg;  // nullptr: unset
        std::string folder;
    } cases[] = {{nullptr, expected},
                 {"", expected},
                 {"rel/data", expected},
                 {absolute.c_str(), absolute + "/Brisvale/Deepnib"}};
    const fs::path cwd = fs::current_path();
    // With the temporary folder as the current one, a wrongly accepted "rel/data" would be created
    // inside it, where the check after the loop finds it and no other folder is touched.
    fs::current_path(dir_);
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        // The variable changes between rows, so the function must read the environment at each
        // call; an answer kept from the first row would fail the last.
        EXPECT_EQ(dn::DefaultDataFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_TRUE(fs::is_directory(c.folder));
    }
    EXPECT_FALSE(fs::exists(dir_ / "rel")) << "nothing is made relative to the current folder";
    fs::current_path(cwd);
}

TEST_F(DataFolderTest, DefaultFolderIsThePrefPathAndExists) {
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    const std::string folder = dn::DefaultDataFolder();
    EXPECT_EQ(folder, (dir_ / "Brisvale" / "Deepnib").string());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(dn::EnsureFolder(folder));
}

TEST_F(DataFolderTest, EnsureFolderCreatesParents) {
    const fs::path nested = dir_ / "a" / "b" / "c";
    EXPECT_TRUE(dn::EnsureFolder(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(dn::EnsureFolder(nested.string()));  // already there is fine
}

// Two ways a file blocks a folder: it stands at the very path wanted, or it stands where a parent
// would have to be. Both must return false and log the path.
TEST_F(DataFolderTest, EnsureFolderReportsAFileInTheWay) {
    const fs::path file = dir_ / "GameData.txt";
    std::ofstream(file) << "{}";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(dn::EnsureFolder(file.string()));
    EXPECT_FALSE(dn::EnsureFolder((file / "inside").string()));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[data] "), std::string::npos) << log;
    EXPECT_NE(log.find(file.string()), std::string::npos) << log;
}

TEST_F(DataFolderTest, EnsureFolderRefusesAnEmptyPath) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(dn::EnsureFolder(""));
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

}  // namespace
