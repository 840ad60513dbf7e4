#include "platform/DataFolder.h"

#include "platform/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace dn {

namespace {

#ifndef __EMSCRIPTEN__
std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // A service account or a stripped-down environment may have no HOME; the password database still knows.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}
#endif

}  // namespace

std::string DefaultDataFolder() {
#ifdef __EMSCRIPTEN__
    // The page keeps its files in IndexedDB, mounted here before the game starts (platform/web/WebStorage).
    return "/data";
#else
    // The XDG base directory rules: XDG_DATA_HOME counts only when it is an absolute path; empty or
    // relative, it is ignored for ~/.local/share (a relative one would put the save wherever the game was
    // started from, and as root an empty one once made a folder at the root of the file system).
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = StripTrailingSlashes(xdg);
    } else {
        const std::string home = HomeFolder();
        if (home.empty() || home[0] != '/') {
            DN_WARN("[data] there is no home folder to keep the save in; using the current folder");
            return "./Brisvale/Deepnib";
        }
        base = StripTrailingSlashes(home) + "/.local/share";
    }
    const std::string path = (base == "/" ? std::string() : base) + "/Brisvale/Deepnib";
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
#endif
}

bool EnsureFolder(const std::string& path) {
    if (path.empty()) {
        DN_ERROR("[data] cannot create a folder with an empty path");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Whatever create_directories said, what counts is whether a folder is there now.
    std::error_code statEc;
    if (std::filesystem::is_directory(path, statEc)) return true;
    DN_ERROR("[data] cannot create folder \"%s\": %s", path.c_str(),
             ec ? ec.message().c_str() : "a file of that name is in the way");
    return false;
}

bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        movedTo = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st;
        if (::lstat(movedTo.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), movedTo.c_str()) == 0) return true;
        error = std::strerror(errno);
        return false;
    }
    error = "every name " + base + "-N is taken";
    return false;
}

}  // namespace dn
