// The content loader on any scene file, with every component the game registers and the game's own
// templates at hand: the file builds or is refused with a message, and nothing crashes or ends the game.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/AllComponents.h"
#include "platform/ContentLoader.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "tests/support/TempDir.h"

using namespace deepnib;

namespace {

struct Fixture {
    dn::test::TempDir folder{"dn_fuzz_content"};
    std::unique_ptr<dn::World> world;

    Fixture() {
        namespace fs = std::filesystem;
        const fs::path real = DEEPNIB_CONTENT_DIR;
        for (const char* part : {"templates", "config", "sounds"})
            fs::create_directory_symlink(real / part, fs::path(folder.path()) / part);
        fs::create_directories(fs::path(folder.path()) / "scenes");
        fs::create_directories(fs::path(folder.path()) / "data");
        dn::SetLogSink([](dn::LogLevel, const std::string&) {});
        deepnib::RegisterAllComponents();
        world =
            std::make_unique<dn::World>(dn::WorldOptions{folder.path(), folder.path() + "/data", 1, false});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    std::ofstream(fixture.folder.path() + "/scenes/Fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    dn::ContentLoader loader(*fixture.world);
    std::string error;
    const bool ok = loader.CheckScene("Fuzz", error);
    if (!ok && error.find("scenes/Fuzz.json") == std::string::npos &&
        error.find("templates/") == std::string::npos)
        std::abort();  // a refusal must name the file it is about
    return 0;
}
