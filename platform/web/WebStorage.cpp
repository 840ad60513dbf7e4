#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include "platform/Log.h"

// Copies the mounted files to IndexedDB; the C side hears how it went.
EM_JS(void, dn_storage_sync, (), {
    FS.syncfs(
        false, function(error) {
            Module.ccall("dn_web_storage_synced", null, [ "number", "string" ],
                         [ error ? 0 : 1, error ? String(error) : "" ]);
        });
});

namespace dn {

namespace {

struct State {
    WebStorage::Status status;
    std::uint32_t writesInSync = 0;  // the write count when the running sync began
    bool again = false;              // a write came while a sync ran
    WebStorage::Ready ready = nullptr;
    void* user = nullptr;
};

State& S() {
    static State state;
    return state;
}

void StartSync() {
    State& s = S();
    s.status.syncing = true;
    s.again = false;
    s.writesInSync = s.status.writes;
    dn_storage_sync();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void dn_web_storage_mounted(int stored) {
    State& s = S();
    s.status.stored = stored != 0;
    if (!stored) {
        DN_WARN(
            "storage: this browser keeps no files for the page (IndexedDB refused); progress lasts only "
            "until the page closes");
        // The player is told too, on the page: the game plays, but nothing of it will be there next time.
        EM_ASM({
            if (Module.deepnibStorageBlocked) Module.deepnibStorageBlocked();
        });
    }
    if (s.ready) s.ready(stored != 0, s.user);
}

extern "C" EMSCRIPTEN_KEEPALIVE void dn_web_storage_synced(int ok, const char* error) {
    State& s = S();
    s.status.syncing = false;
    if (ok) {
        s.status.saved = s.writesInSync;
    } else if (s.status.failedSyncs++ == 0) {
        DN_WARN("storage: the browser did not store the game's files (%s); it tries again at the next save",
                error && *error ? error : "IndexedDB refused them");
    }
    // A failed sync is tried again at the next write, so a storage that keeps failing is not hammered.
    if (s.again) StartSync();
}

void WebStorage::Mount(const std::string& folder, Ready ready, void* user) {
    State& s = S();
    s.ready = ready;
    s.user = user;
    EM_ASM(
        {
            var path = UTF8ToString($0);
            try {
                FS.mkdir(path);
            } catch (e) {
            }
            try {
                FS.mount(IDBFS, {}, path);
            } catch (e) {
                Module["_dn_web_storage_mounted"](0);
                return;
            }
            FS.syncfs(
                true, function(error) { Module["_dn_web_storage_mounted"](error ? 0 : 1); });
        },
        folder.c_str());
}

void WebStorage::RequestSync() {
    State& s = S();
    ++s.status.writes;
    if (!s.status.stored) return;
    if (s.status.syncing)
        s.again = true;
    else
        StartSync();
}

WebStorage::Status WebStorage::GetStatus() {
    return S().status;
}

}  // namespace dn
