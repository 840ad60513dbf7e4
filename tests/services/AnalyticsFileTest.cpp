// The analytics log is appended only to a regular file of its own in the data folder. A symbolic link put in
// its place is never followed, and a FIFO or a device never blocks the frame; either is said once and the
// game goes on keeping the events in memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Log.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "tests/support/TempDir.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AnalyticsFileTest, OnlyARegularFileOfItsOwnIsAppendedTo) {
    struct Case {
        const char* name;
        const char* said;  // in the one warning; empty: the event lands in the file
    };
    for (const Case& c :
         {Case{"regular", ""}, Case{"symlink", "symbolic link"}, Case{"fifo", "it is a FIFO"}}) {
        SCOPED_TRACE(c.name);
        dn::test::TempDir dir("dn_analytics_file");
        const std::filesystem::path log = dir / dn::AnalyticsSdk::kFileName;
        const std::filesystem::path victim = dir / "victim.txt";
        std::ofstream(victim) << "precious";
        const std::string kind = c.name;
        if (kind == "symlink") std::filesystem::create_symlink(victim, log);
        if (kind == "fifo") {
            ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
        }
        std::string warnings;
        auto previous = dn::SetLogSink([&warnings](dn::LogLevel level, const std::string& line) {
            if (level == dn::LogLevel::Warning) warnings += line + "\n";
        });
        dn::AnalyticsSdk sdk;
        sdk.Open(dir.path());
        sdk.LogEvent("first");
        sdk.LogEvent("second");
        dn::SetLogSink(std::move(previous));
        EXPECT_EQ(sdk.recent().size(), 2u) << "kept in memory either way";
        EXPECT_EQ(Read(victim), "precious");
        if (kind == "regular") {
            EXPECT_TRUE(warnings.empty()) << warnings;
            EXPECT_NE(Read(log).find("\"event\":\"second\""), std::string::npos);
            continue;
        }
        EXPECT_NE(warnings.find(c.said), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find("cannot append"), warnings.rfind("cannot append")) << "said once";
        if (kind == "symlink") {
            EXPECT_TRUE(std::filesystem::is_symlink(log));
        }
        if (kind == "fifo") {
            EXPECT_TRUE(std::filesystem::is_fifo(log));
        }
    }
}

}  // namespace
