#pragma once
// Per-app key/value store: small typed values (int, float, text) under string keys, kept in one file: an
// SQLite database on the desktop, a flat file where SQLite is not built (see KeyValueBackend.h).
// Main thread only; not thread-safe.
//
// Contracts, the same for both formats:
// - Every Set/Delete is durable before it returns.
// - Reads never touch the disk: the whole store is mirrored in memory at Open, so per-frame flag reads are a
//   hash lookup.
// - Values keep the type they were written with. Reading a key as another type gives the fallback (an int
//   read with GetFloat is not converted), exactly as an absent key does. HasKey is true whatever the type.
// - Keys are arbitrary bytes (quotes, SQL text, NUL); in SQLite they only ever reach SQL as bound
//   parameters.
// - A file that is not a store of its format, or a damaged one, is moved aside as <path>.corrupt-<UTC time>
//   (logged) and a fresh store is started in its place.
// - A store that could not be opened, or was never opened, still works as an empty in-memory store for the
//   rest of the session: writes are kept in memory only. The failure is logged once, by Open.
// - A write that fails on disk (disk full, file removed) is logged and still kept in memory, so the game
//   sees a consistent store for the rest of the session.

#include <memory>
#include <string>
#include <string_view>

#include "platform/KeyValueBackend.h"

namespace dn {

class KeyValueStore {
  public:
    explicit KeyValueStore(KeyValueFormat format = DefaultKeyValueFormat());
    ~KeyValueStore();  // closes the file
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // path is a file of the store's format or ":memory:". A damaged file is moved aside first (see above).
    // On failure: false, one log line naming the path and the reason, and an empty in-memory store from
    // then on.
    bool Open(const std::string& path);
    void Close();         // closes the file and empties the store
    bool IsOpen() const;  // true while backed by an open file (or ":memory:")
    KeyValueFormat format() const { return format_; }

    int GetInt(std::string_view key, int fallback = 0) const;          // absent or not an int -> fallback
    float GetFloat(std::string_view key, float fallback = 0.f) const;  // absent or not a float -> fallback
    // Absent or not text -> fallback.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;  // present with any type

    void SetInt(std::string_view key, int v);      // replaces the key's value and type
    void SetFloat(std::string_view key, float v);  // NaN is refused with a log line (SQLite cannot keep it)
    void SetString(std::string_view key, std::string_view v);
    void DeleteKey(std::string_view key);  // absent key: nothing happens
    void DeleteAll();                      // removes every key

  private:
    template <typename T>
    const T* Find(std::string_view key) const;
    void Store(std::string_view key, KeyValue v);
    // A failed change is said once per reason in a session (a full disk fails every write alike), and a line
    // says when changes land again.
    void Report(bool ok, const char* what, const std::string_view* key, const std::string& why);

    KeyValueFormat format_;
    bool failing_ = false;
    std::vector<std::string> reasonsSaid_;
    std::unique_ptr<KeyValueBackend> backend_;
    bool open_ = false;
    std::string path_;
    KeyValueMap cache_;
};

}  // namespace dn
