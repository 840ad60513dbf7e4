#pragma once
// The page's files that outlive it. A folder mounted here is an IndexedDB file system (emscripten's IDBFS):
// it lives in memory while the page runs, and a sync copies it to IndexedDB as a whole. Mount() loads what
// the last visit stored before the game starts; each durable write (DurableFile's hook) asks for a sync.
// Syncs never overlap: a write during one gets one more sync after it, so the last write always reaches the
// store. A write counts as saved only once a sync that began after it has finished.
#include <cstdint>
#include <string>

namespace dn {

class WebStorage {
  public:
    using Ready = void (*)(bool stored, void* user);
    // Mounts `folder` and loads it; `ready` runs once loading has finished, `stored` false when the
    // browser has no IndexedDB for this page (a private window may refuse it): the files then last only
    // as long as the page, which is logged.
    static void Mount(const std::string& folder, Ready ready, void* user);
    static void RequestSync();  // the DurableFile hook

    struct Status {
        std::uint32_t writes = 0;  // durable writes asked for
        std::uint32_t saved = 0;   // of those, the ones a finished sync has stored
        std::uint32_t failedSyncs = 0;
        bool syncing = false;
        bool stored = false;  // mounted on IndexedDB
    };
    static Status GetStatus();
};

}  // namespace dn
