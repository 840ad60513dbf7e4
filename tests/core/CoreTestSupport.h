#pragma once
// Helpers shared by the game core's tests: a temporary folder, a fresh World, captured log lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

using namespace deepnib;

namespace coretest {

// The shared temporary folder, under the core tests' prefix.
class TempDir : public dn::test::TempDir {
  public:
    TempDir() : dn::test::TempDir("dn_core") {}
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Captures log lines for as long as it lives.
class LogCapture {
  public:
    LogCapture() {
        previous_ = dn::SetLogSink([this](dn::LogLevel level, const std::string& line) {
            lines.push_back({level, line});
        });
    }
    ~LogCapture() { dn::SetLogSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every error line, joined, for matching.
    std::string Errors() const { return Joined(dn::LogLevel::Error); }
    std::string Warnings() const { return Joined(dn::LogLevel::Warning); }

    struct Line {
        dn::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

  private:
    std::string Joined(dn::LogLevel level) const {
        std::string all;
        for (const auto& l : lines)
            if (l.level == level) all += l.text + "\n";
        return all;
    }
    dn::LogSink previous_;
};

// A fresh World on the game's content with a temporary data folder, and a clean bus and shared record.
class WorldTest : public ::testing::Test {
  protected:
    WorldTest() {
        dn::test::ResetProcessState();
        world_ = std::make_unique<dn::World>(
            dn::WorldOptions{DEEPNIB_CONTENT_DIR, data_.path(), /*seed=*/7, /*openStore=*/false});
    }
    ~WorldTest() override {
        world_.reset();
        dn::test::ResetProcessState();
    }
    dn::World& world() { return *world_; }

    TempDir data_;
    std::unique_ptr<dn::World> world_;
};

}  // namespace coretest
