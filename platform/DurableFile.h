#pragma once
// Whole-file writes that survive a crash or power cut at any moment: afterwards the file holds either its
// old text or the new one, never a part. POSIX only.
#include <string>
#include <string_view>

namespace dn {

class DurableFile {
  public:
    static constexpr const char* kTempSuffix = ".tmp";
    static constexpr const char* kSecondTempSuffix = ".tmp2";  // when something unremovable holds ".tmp"

    // Writes `text` to a new <folder>/<name>.tmp (whatever was at that name, a link included, is removed
    // first, never followed or reused; a folder there is left alone, warned of once, and <name>.tmp2 used
    // instead), flushes it to disk, renames it over <folder>/<name> and flushes the folder. False, with
    // `error` saying which step failed and why, when any step fails: before the rename the old file is
    // untouched and the temporary one removed; after it (the folder could not be flushed) the new file is in
    // place but a power cut may still bring back the old one.
    static bool Write(const std::string& folder, const std::string& name, std::string_view text,
                      std::string& error);
    // Where files become durable only after the write (a browser keeps them in IndexedDB and syncs the
    // whole file system at once), the hook hears of each write that succeeded and starts that sync. Null
    // (the default) for none. Main thread only, like the sync it starts.
    using AfterWrite = void (*)();
    static void SetAfterWrite(AfterWrite hook);
};

}  // namespace dn
