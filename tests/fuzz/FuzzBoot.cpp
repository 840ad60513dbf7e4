// The whole game booted on any save file: it starts, plays half a second and quits, and the save it leaves
// behind reads back whole. A damaged save may cost the player that save, never the game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/GameApp.h"
#include "game/core/GameDataJson.h"
#include "game/core/SaveManager.h"
#include "platform/Log.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

using namespace deepnib;

namespace {
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "FuzzBoot: %s\n", why.c_str());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static dn::test::TempDir folder("dn_fuzz_boot");
    // Every input's bad save is reported; the reports would drown the fuzzer's own output. The process reset
    // at the end of each input puts the log back, so it is quieted again for each.
    dn::SetLogSink([](dn::LogLevel, const std::string&) {});
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(folder.path())) fs::remove_all(e.path());
    const std::string save = folder.path() + "/" + SaveManager::kFileName;
    std::ofstream(save, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        deepnib::AppOptions options;
        options.headless = true;
        options.contentDir = DEEPNIB_CONTENT_DIR;
        options.dataDir = folder.path();
        options.seed = 1;
        options.seedGiven = true;
        options.analyticsUrl = "http://127.0.0.1:9/";  // the discard port: refused at once, nothing leaves
        deepnib::GameApp app(options);
        std::string error;
        if (!app.Start(error)) Fail("the game did not start: " + error);
        for (int i = 0; i < 30 && app.FatalError().empty(); ++i) app.Frame(1.f / 60.f);
        if (!app.FatalError().empty()) Fail("the game stopped: " + app.FatalError());
        app.Quit();
    }
    SaveManager::FinishWriting();
    std::ifstream in(save, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GameData back;
    std::string error;
    std::vector<std::string> dropped;
    if (!GameDataJson::Read(back, text, error, true, &dropped) || !dropped.empty())
        Fail("the save left behind does not read back whole: " + error);
    dn::test::ResetProcessState();
    return 0;
}
