#include "game/core/SaveManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "game/core/GameDataJson.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

// The World's data folder, or empty (logged) when there is none.
std::string CurrentFolder(const char* operation) {
    dn::World* world = dn::World::Current();
    if (!world || world->dataDir().empty()) {
        DN_ERROR("SaveManager::%s: there is no data folder (%s), so GameData.txt is not touched", operation,
                 world ? "the World has none" : "no World exists");
        return {};
    }
    return world->dataDir();
}

// Reads the whole file; false with `error` set when it cannot be read.
bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

// Renames the unusable file to <path>.corrupt-<UTC time>, with a counter when that name is taken.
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

}  // namespace

std::string SaveManager::FilePath(const std::string& folder) {
    return folder + "/" + kFileName;
}

bool SaveManager::SaveData(const GameData& gameData) {
    std::string folder = CurrentFolder("SaveData");
    return !folder.empty() && SaveData(gameData, folder);
}

namespace {
// Logs failed writes; true when there were none.
bool Report(const std::vector<std::string>& errors) {
    for (const std::string& error : errors)
        DN_ERROR("the game could not be saved: %s (the next save tries again)", error.c_str());
    return errors.empty();
}
}  // namespace

SaveWriter& SaveManager::Writer() {
    static SaveWriter writer;
    return writer;
}

bool SaveManager::SaveData(const GameData& gameData, const std::string& folder) {
    std::string text;
    GameDataJson::Write(gameData, text);
    Writer().Queue(folder, kFileName, std::move(text));
    return Report(Writer().Wait());
}

void SaveManager::SaveInBackground(const GameData& gameData) {
    const std::string folder = CurrentFolder("SaveInBackground");
    if (folder.empty()) return;
    Report(Writer().TakeErrors());
    std::string text;
    GameDataJson::Write(gameData, text);
    Writer().Queue(folder, kFileName, std::move(text));
}

void SaveManager::FinishWriting() {
    Report(Writer().Wait());
}

SaveManager::LoadResult SaveManager::LoadData(GameData& gameData) {
    std::string folder = CurrentFolder("LoadData");
    return folder.empty() ? LoadResult::NoFolder : LoadData(gameData, folder);
}

SaveManager::LoadResult SaveManager::LoadData(GameData& gameData, const std::string& folder) {
    const std::string path = FilePath(folder);
    // Whatever happens below, the file is now what was read (or moved aside), not what was last written.
    Writer().Wait();
    Writer().Forget(folder, kFileName);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        SaveData(gameData, folder);
        return LoadResult::Created;
    }
    std::string text, fault;
    if (ReadWhole(path, text, fault)) {
        if (text.empty())
            fault = "it is empty";
        else if (GameDataJson::Read(gameData, text, fault))
            return LoadResult::Loaded;
    }
    std::string movedTo, error;
    if (!MoveAside(path, movedTo, error)) {
        DN_ERROR(
            "%s is unusable (%s) and could not be moved aside (%s); it is left in place and the game goes "
            "on from the values it has",
            path.c_str(), fault.c_str(), error.c_str());
        return LoadResult::Recovered;
    }
    DN_ERROR(
        "%s is unusable (%s); it was moved aside as %s and the game goes on from the values it has, "
        "written to a fresh file",
        path.c_str(), fault.c_str(), movedTo.c_str());
    SaveData(gameData, folder);
    return LoadResult::Recovered;
}
