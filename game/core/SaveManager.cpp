#include "game/core/SaveManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "game/core/GameDataJson.h"
#include "platform/DataFolder.h"
#include "platform/DurableFile.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/TextFile.h"
#include "platform/World.h"

namespace deepnib {

namespace {

// The World's data folder, or empty (logged) when there is none; valid while the World lives.
const std::string& CurrentFolder(const char* operation) {
    static const std::string none;
    dn::World* world = dn::World::Current();
    if (!world || world->dataDir().empty()) {
        DN_ERROR("SaveManager::%s: there is no data folder (%s), so GameData.txt is not touched", operation,
                 world ? "the World has none" : "no World exists");
        return none;
    }
    return world->dataDir();
}

// Reads the whole file; false with `error` saying why when it cannot be read or is too large for a save.
// `untouchable` is set when the file is there but may not be read (its permissions): such a file is the
// player's to mend, so it is neither moved nor written over. Something that is not a file at all (a FIFO, a
// folder) is moved aside like a damaged save.
bool ReadWhole(const std::string& path, std::string& text, std::string& error, bool& untouchable) {
    std::string reason;
    untouchable = false;
    switch (dn::ReadTextFile(path, dn::kSaveJsonLimits.maxBytes, text, reason)) {
        case dn::ReadStatus::Ok:
            return true;
        case dn::ReadStatus::CannotOpen:
            untouchable = errno == EACCES || errno == EPERM;
            error = "cannot be opened: " + reason;
            return false;
        case dn::ReadStatus::CannotRead:
            error = "cannot be read: " + reason;
            return false;
        case dn::ReadStatus::TooLarge:
            error = "is larger than the " + std::to_string(dn::kSaveJsonLimits.maxBytes) +
                    " bytes a save may have";
            return false;
        case dn::ReadStatus::NotAFile:
            error = "cannot be read: " + reason;
            return false;
    }
    return false;
}

// The data folder whose save may not be written this session, because the file there could not be read
// and is kept as the player left it.
std::string& HeldFolder() {
    static std::string folder;
    return folder;
}
[[maybe_unused]] const bool kHeldRegistered =
    dn::ProcessState::Register("held save", [] { HeldFolder().clear(); });

bool Held(const std::string& folder) {
    return !HeldFolder().empty() && HeldFolder() == folder;
}

}  // namespace

std::string SaveManager::FilePath(const std::string& folder) {
    return folder + "/" + kFileName;
}

bool SaveManager::SaveData(const GameData& gameData) {
    const std::string& folder = CurrentFolder("SaveData");
    return !folder.empty() && SaveData(gameData, folder);
}

namespace {
// A save that keeps failing for the same reason (a read-only folder, a full disk) is said once, then again
// only when the reason changes or saving has worked in between.
struct FaultLog {
    bool failing = false;
    std::string reason;
    std::uint64_t writtenAtFault = 0;
};
FaultLog& Faults() {
    static FaultLog log;
    return log;
}
[[maybe_unused]] const bool kFaultsRegistered =
    dn::ProcessState::Register("save faults", [] { Faults() = {}; });

// Logs failed writes as above; true when there were none.
bool Report(const std::vector<std::string>& errors) {
    FaultLog& f = Faults();
    const std::uint64_t written = SaveManager::Writer().FilesWritten();
    if (f.failing && written > f.writtenAtFault) {
        DN_WARN("the game is being saved again");
        f = FaultLog{};
    }
    for (const std::string& error : errors) {
        if (!f.failing || error != f.reason)
            DN_ERROR(
                "the game could not be saved: %s (it keeps trying; this is said again only if the "
                "reason changes)",
                error.c_str());
        f = FaultLog{true, error, written};
    }
    return errors.empty();
}
}  // namespace

SaveWriter& SaveManager::Writer() {
    static SaveWriter writer;
    return writer;
}

bool SaveManager::SaveData(const GameData& gameData, const std::string& folder) {
    if (Held(folder)) return false;
    std::string text;
    GameDataJson::Write(gameData, text);
    Writer().Queue(folder, kFileName, std::move(text));
    return Report(Writer().Wait());
}

namespace {
// A folder's record as of its newest periodic save, for the writer's thread to serialise. The frame pays a
// copy into memory an earlier copy has already sized, not the serialising: the writer swaps the record out
// under the lock and serialises its own copy.
struct Snapshot {
    std::mutex mutex;
    GameData latest;
    GameData taken;  // the writer thread's
    bool fresh = false;
};

// Never freed: the process's writer, made before any snapshot, writes what is still queued when it is
// destroyed at exit, and a job then may still read its snapshot.
Snapshot& SnapshotOf(const std::string& folder) {
    static std::mutex& mutex = *new std::mutex;
    static auto& snapshots = *new std::map<std::string, std::unique_ptr<Snapshot>>;
    std::lock_guard lock(mutex);
    std::unique_ptr<Snapshot>& shot = snapshots[folder];
    if (!shot) shot = std::make_unique<Snapshot>();
    return *shot;
}
}  // namespace

void SaveManager::SaveInBackground(const GameData& gameData) {
    const std::string& folder = CurrentFolder("SaveInBackground");
    if (!folder.empty()) SaveInBackground(gameData, folder);
}

void SaveManager::SaveInBackground(const GameData& gameData, const std::string& folder) {
    if (Held(folder)) return;
    Report(Writer().TakeErrors());
    Snapshot& shot = SnapshotOf(folder);
    {
        std::lock_guard lock(shot.mutex);
        shot.latest = gameData;
        shot.fresh = true;
    }
    Writer().QueueMade(folder, kFileName, [&shot](std::string& text) {
        {
            std::lock_guard lock(shot.mutex);
            if (!shot.fresh) return false;
            std::swap(shot.latest, shot.taken);
            shot.fresh = false;
        }
        GameDataJson::Write(shot.taken, text);
        return true;
    });
}

namespace {
const GameData* gDueSave = nullptr;  // main thread only, as every save is asked for there
}  // namespace

void SaveManager::SaveAfterFrame(const GameData& gameData) {
    if (gDueSave && gDueSave != &gameData) MakeDueSave();
    gDueSave = &gameData;
}

void SaveManager::MakeDueSave() {
    if (!gDueSave) return;
    const GameData& due = *std::exchange(gDueSave, nullptr);
    SaveInBackground(due);
}

void SaveManager::FinishWriting() {
    MakeDueSave();
    Report(Writer().Wait());
}

SaveManager::LoadResult SaveManager::LoadData(GameData& gameData) {
    const std::string& folder = CurrentFolder("LoadData");
    return folder.empty() ? LoadResult::NoFolder : LoadData(gameData, folder);
}

SaveManager::LoadResult SaveManager::LoadData(GameData& gameData, const std::string& folder) {
    const std::string path = FilePath(folder);
    if (Held(folder)) HeldFolder().clear();  // a new look at the file decides again
    // Whatever happens below, the file is now what was read (or moved aside), not what was last written;
    // a save asked for before the read is made first.
    MakeDueSave();
    Writer().Wait();
    Writer().Forget(folder, kFileName);
    // A run killed mid-save leaves its temporary file; it never holds anything the player has not saved.
    struct stat st;
    for (const char* suffix : {dn::DurableFile::kTempSuffix, dn::DurableFile::kSecondTempSuffix}) {
        const std::string temp = path + suffix;
        if (::lstat(temp.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(temp.c_str());
    }
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        SaveData(gameData, folder);
        return LoadResult::Created;
    }
    std::string text, fault;
    bool untouchable = false;
    if (ReadWhole(path, text, fault, untouchable)) {
        std::vector<std::string> dropped;
        if (text.empty()) {
            fault = "it is empty";
        } else if (GameDataJson::Read(gameData, text, fault, false, &dropped)) {
            if (dropped.empty()) return LoadResult::Loaded;
            // The rest of the file was taken; keep it as it was, so a hand edit can be mended and copied
            // back.
            fault = "these values were dropped (each keeps the value it had) or mended: ";
            for (size_t i = 0; i < dropped.size(); ++i) fault += (i ? "; " : "") + dropped[i];
        }
    }
    if (untouchable) {
        HeldFolder() = folder;
        DN_ERROR(
            "%s %s; it is left as it is and this session is not saved, so nothing is written over it. "
            "Make it a readable file again (or move it away) to go on from it",
            path.c_str(), fault.c_str());
        return LoadResult::Held;
    }
    std::string movedTo, error;
    if (!dn::MoveAside(path, movedTo, error)) {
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

}  // namespace deepnib
