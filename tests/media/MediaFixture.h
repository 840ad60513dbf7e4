/*
 * Gives media tests a running world whose traces and warnings they can inspect. SetUp writes the
 * folders and clips, builds the world over them and then hooks the trace and log sinks, which copy
 * entries into the fixture's lists; Run advances the frames by hand. A derived fixture that
 * overrides SetUp or TearDown has to call these versions too.
 */
#pragma once
// A World over a throwaway content folder with a few real WAV clips, and a trace recorder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/WavFile.h"
#include "platform/World.h"
#include "tests/support/TempDir.h"

namespace dn::test {

struct TraceEntry {
    std::string kind;
    std::string name;
    nlohmann::json values;
};

// Writes a mono 16-bit PCM WAV file of `seconds` of silence.
inline void WriteWav(const std::filesystem::path& path, int sampleRate, float seconds) {
    // The product is cut to whole samples: 8000 Hz for 0.5 s gives 4000. The dn:: prefix is
    // needed, since the plain name would find this function itself.
    dn::WriteWav(path.string(), sampleRate, std::vector<std::int16_t>(size_t(sampleRate * seconds), 0));
}

class MediaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "sounds");
        WriteWav(dir / "sounds" / "DigSound.wav", 8000, 0.5f);
        WriteWav(dir / "sounds" / "CarSound.wav", 8000, 2.f);
        world = std::make_unique<World>(WorldOptions{dir.string(), dir.string(), 1, false});
        Trace::SetSink([this](std::string_view kind, std::string_view name, const nlohmann::json& values) {
            traces.push_back({std::string(kind), std::string(name), values});
        });
        previousLog = SetLogSink([this](LogLevel level, const std::string& line) {
            // Levels other than Info all count as warnings.
            if (level != LogLevel::Info) warnings.push_back(line);
        });
    }
    void TearDown() override {
        // The sinks capture this, so they must be gone before the fixture is. They are removed
        // ahead of the world, so its teardown adds nothing to the lists.
        Trace::SetSink({});
        SetLogSink(previousLog);
        world.reset();
    }
    void Run(int frames, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) world->Frame(dt);
    }
    int CountTraces(const std::string& kind) const {
        int n = 0;
        for (const auto& t : traces) n += t.kind == kind;
        return n;
    }

    // Declared before dir, which is initialised from it.
    dn::test::TempDir folder_{"dn_media"};
    const std::filesystem::path dir{folder_.path()};
    std::unique_ptr<World> world;
    std::vector<TraceEntry> traces;
    std::vector<std::string> warnings;
    LogSink previousLog;
};

}  // namespace dn::test
