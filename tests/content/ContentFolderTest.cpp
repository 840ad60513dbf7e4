// Where a moved, installed or packaged binary finds the game's content.
#include "app/core/ContentFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/TempDir.h"

namespace {

// Clears DEEPNIB_CONTENT for each test and puts the caller's value back afterwards, so a setting
// in the developer's shell neither decides a result nor gets lost.
class ContentFolderTest : public ::testing::Test {
  protected:
    ContentFolderTest() {
        // Copied into a string first, because the pointer from getenv may not survive unsetenv.
        if (const char* v = getenv("DEEPNIB_CONTENT")) saved_ = v;
        unsetenv("DEEPNIB_CONTENT");
    }
    ~ContentFolderTest() override {
        if (saved_)
            setenv("DEEPNIB_CONTENT", saved_->c_str(), 1);
        else
            unsetenv("DEEPNIB_CONTENT");
    }
    // A folder that holds content as far as the search can tell.
    static std::string WithContent(const dn::test::TempDir& dir) {
        std::filesystem::create_directories(dir / "scenes");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the path is returned.
        std::ofstream(dir / "scenes/Boot.json") << "{\"objects\": []}";
        return dir.path();
    }

    dn::test::TempDir env_{"dn_content_env"}, source_{"dn_content_source"}, empty_{"dn_content_empty"};
    std::optional<std::string> saved_;
};

// The option names the empty folder while the other two hold content, so a search that tested the
// option for content would pick one of those.
TEST_F(ContentFolderTest, TheOptionComesFirstAndIsTakenAsGiven) {
    setenv("DEEPNIB_CONTENT", WithContent(env_).c_str(), 1);
    const auto found = deepnib::FindContentFolder(empty_.path(), WithContent(source_));
    EXPECT_EQ(found.path, empty_.path());
    EXPECT_EQ(found.from, "--content-dir");
}

TEST_F(ContentFolderTest, TheEnvironmentComesBeforeTheSourceTree) {
    setenv("DEEPNIB_CONTENT", WithContent(env_).c_str(), 1);
    const auto found = deepnib::FindContentFolder("", WithContent(source_));
    EXPECT_EQ(found.path, env_.path());
    EXPECT_EQ(found.from, "DEEPNIB_CONTENT");
}

// A set variable is not enough: its folder has no scenes, so the search goes on.
TEST_F(ContentFolderTest, AFolderWithoutContentIsPassedOver) {
    setenv("DEEPNIB_CONTENT", empty_.path().c_str(), 1);
    const auto found = deepnib::FindContentFolder("", WithContent(source_));
    EXPECT_EQ(found.path, source_.path());
    EXPECT_EQ(found.from, "the source tree");
}

// Here source_ is passed without WithContent, so it is empty as well. With no path to return, from
// lists the places tried.
TEST_F(ContentFolderTest, WithNothingFoundEveryPlaceLookedAtIsNamed) {
    setenv("DEEPNIB_CONTENT", empty_.path().c_str(), 1);
    const auto found = deepnib::FindContentFolder("", source_.path());
    EXPECT_TRUE(found.path.empty());
    EXPECT_NE(found.from.find(empty_.path()), std::string::npos) << found.from;
    EXPECT_NE(found.from.find("share/deepnib"), std::string::npos) << found.from;
    EXPECT_NE(found.from.find(source_.path()), std::string::npos) << found.from;
}

}  // namespace
