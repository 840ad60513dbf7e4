/*
 * Tries the candidate folders in turn and returns at the first that fits, with the rule that chose
 * it. Rejected candidates collect in one string, which becomes `from` when none fits.
 */
#include "app/core/ContentFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace deepnib {
namespace {

bool HoldsContent(const std::string& folder) {
    std::error_code ec;
    // With an error_code, a folder that cannot be read counts as a no instead of throwing.
    return !folder.empty() && std::filesystem::is_regular_file(folder + "/scenes/Boot.json", ec);
}

}  // namespace

std::string ExecutablePath() {
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

ContentFolder FindContentFolder(const std::string& option, const std::string& sourceTree) {
    if (!option.empty()) return {option, "--content-dir"};
    std::string looked;
    if (const char* env = std::getenv("DEEPNIB_CONTENT"); env && *env) {
        if (HoldsContent(env)) return {env, "DEEPNIB_CONTENT"};
        DN_WARN("DEEPNIB_CONTENT=%s holds no game content (no scenes/Boot.json there); looking elsewhere",
                env);
        looked += std::string("DEEPNIB_CONTENT=") + env + ", ";
    }
    const std::string exe = ExecutablePath();
    if (!exe.empty()) {
        // /opt/game/bin/app leads to /opt/game/share/deepnib.
        const std::filesystem::path installed =
            std::filesystem::path(exe).parent_path().parent_path() / "share" / "deepnib";
        std::error_code ec;
        const std::string shown = std::filesystem::weakly_canonical(installed, ec).string();
        // If the path cannot be resolved, the unresolved form is still tried.
        const std::string candidate = ec ? installed.string() : shown;
        if (HoldsContent(candidate)) return {candidate, "beside the executable"};
        looked += candidate + ", ";
    }
    if (HoldsContent(sourceTree)) return {sourceTree, "the source tree"};
    looked += sourceTree;
    return {{}, looked};
}

}  // namespace deepnib
