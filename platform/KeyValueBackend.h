#pragma once
// Where a KeyValueStore keeps its values between launches: a file format behind one small interface, so the
// store's contracts (durable writes, reads from memory, damaged files kept aside) hold whichever file it is.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace dn {

using KeyValue = std::variant<int, float, std::string>;
struct KeyValueHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using KeyValueMap = std::unordered_map<std::string, KeyValue, KeyValueHash, std::equal_to<>>;

enum class KeyValueFormat {
    Sqlite,  // one SQLite database (desktop)
    Flat,    // one small file rewritten whole at each change (where SQLite is not built: the web)
};

// The format a store uses unless told otherwise, and the name of the settings file in that format.
KeyValueFormat DefaultKeyValueFormat();
const char* KeyValueFileName(KeyValueFormat format);  // "prefs.sqlite" or "prefs.kv"

enum class KeyValueOpen {
    Ok,
    Damaged,  // the file is there but is not a store of this format, or is corrupt
    Failed,   // the file could not be opened or created
};

class KeyValueBackend {
  public:
    virtual ~KeyValueBackend() = default;

    // Opens `path` (created when absent; ":memory:" keeps nothing on disk) and adds every stored value to
    // `values`. Not Ok: `why` says what went wrong, and the backend is closed.
    virtual KeyValueOpen Open(const std::string& path, KeyValueMap& values, std::string& why) = 0;
    // Each change is durable when it returns true. `values` already holds the change: a format that
    // rewrites the whole file takes it from there. False with `why`; the file keeps what it had.
    virtual bool Put(std::string_view key, const KeyValue& value, const KeyValueMap& values,
                     std::string& why) = 0;
    virtual bool Erase(std::string_view key, const KeyValueMap& values, std::string& why) = 0;
    virtual bool EraseAll(std::string& why) = 0;
    // Files that belong to a store at `path` and go aside with it when it is damaged.
    virtual std::vector<std::string> Companions(const std::string& path) const = 0;
};

// Null when the format was not built into this program (SQLite on the web).
std::unique_ptr<KeyValueBackend> MakeKeyValueBackend(KeyValueFormat format);

}  // namespace dn
