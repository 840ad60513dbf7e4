/*
 * Serves typed values from an in-memory map and passes each change on to a file backend chosen by
 * format. Open fills the map through the backend, the getters look only in the map, and the
 * setters and deletes change the map first and the file second. open_ decides whether a change
 * goes past memory, so the same calls work with no file behind them. The outcome of each change
 * sent to the backend ends in Report.
 */
#include "platform/KeyValueStore.h"

#include <algorithm>

#include <unistd.h>

#include <cmath>

#include "platform/DataFolder.h"
#include "platform/Excerpt.h"
#include "platform/FlatKeyValueFile.h"
#include "platform/Log.h"
#if DEEPNIB_WITH_SQLITE
#include "platform/SqliteKeyValueFile.h"
#endif

namespace dn {

KeyValueFormat DefaultKeyValueFormat() {
    // The macro is part of an expression here, so it must be defined as a value such as 0 or 1;
    // the #if lines alone would accept it undefined.
    return DEEPNIB_WITH_SQLITE ? KeyValueFormat::Sqlite : KeyValueFormat::Flat;
}

const char* KeyValueFileName(KeyValueFormat format) {
    return format == KeyValueFormat::Sqlite ? "prefs.sqlite" : "prefs.kv";
}

std::unique_ptr<KeyValueBackend> MakeKeyValueBackend(KeyValueFormat format) {
    switch (format) {
        case KeyValueFormat::Sqlite:
#if DEEPNIB_WITH_SQLITE
            return std::make_unique<SqliteKeyValueFile>();
#else
            return nullptr;
#endif
        case KeyValueFormat::Flat:
            return std::make_unique<FlatKeyValueFile>();
    }
    return nullptr;
}

KeyValueStore::KeyValueStore(KeyValueFormat format) : format_(format) {}

KeyValueStore::~KeyValueStore() {
    Close();
}

bool KeyValueStore::Open(const std::string& path) {
    // The backend adds to cache_ without being asked to empty it, so values of an earlier store
    // have to go first.
    Close();
    path_ = path;
    failing_ = false;
    reasonsSaid_.clear();
    backend_ = MakeKeyValueBackend(format_);
    // This text stands only when backend_ is null, since no backend Open then runs to give a
    // reason.
    std::string why = "this build has no such store";
    KeyValueOpen result = backend_ ? backend_->Open(path, cache_, why) : KeyValueOpen::Failed;
    // A file that is not a store, or a damaged one, would fail the same way at every launch: keep it aside
    // for whoever wants to look at it, and start a fresh store in its place.
    if (result == KeyValueOpen::Damaged && path != ":memory:") {
        std::string movedTo, error;
        if (MoveAside(path, movedTo, error)) {
            // Deleted before the second Open, so that leftovers of the damaged store do not sit
            // beside the fresh one at the same path.
            for (const std::string& companion : backend_->Companions(path)) ::unlink(companion.c_str());
            DN_WARN("[store] \"%s\" is damaged (%s); it was moved aside as \"%s\" and a fresh store started",
                    path.c_str(), why.c_str(), movedTo.c_str());
            result = backend_->Open(path, cache_, why);
        } else {
            why += "; it could not be moved aside: " + error;
        }
    }
    open_ = result == KeyValueOpen::Ok;
    if (open_) return true;
    // From here backend_ is null, and Store and the deletes return on open_ before they would use
    // it.
    backend_.reset();
    cache_.clear();
    DN_WARN("[store] cannot open \"%s\": %s; keeping values in memory for this session", path.c_str(),
            why.c_str());
    return false;
}

void KeyValueStore::Close() {
    backend_.reset();
    open_ = false;
    cache_.clear();
}

bool KeyValueStore::IsOpen() const {
    return open_;
}

template <typename T>
const T* KeyValueStore::Find(std::string_view key) const {
    auto it = cache_.find(key);
    // get_if gives null for another type, which is how a mismatch and an absent key look the same
    // to the getters. The pointer leads into the map, so the getters copy the value at once.
    return it == cache_.end() ? nullptr : std::get_if<T>(&it->second);
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    const int* v = Find<int>(key);
    return v ? *v : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    const float* v = Find<float>(key);
    return v ? *v : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(fallback);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return cache_.find(key) != cache_.end();
}

void KeyValueStore::SetInt(std::string_view key, int v) {
    Store(key, v);
}

void KeyValueStore::SetFloat(std::string_view key, float v) {
    if (std::isnan(v)) {
        DN_WARN("[store] SetFloat(\"%s\") refused NaN; the key keeps its old value", Excerpt(key).c_str());
        return;
    }
    Store(key, v);
}

void KeyValueStore::SetString(std::string_view key, std::string_view v) {
    Store(key, std::string(v));
}

// Assigning the variant replaces the type too: after SetInt("a", 3) and SetFloat("a", 2.5f),
// GetInt("a") gives its fallback.
void KeyValueStore::Store(std::string_view key, KeyValue v) {
    auto it = cache_.find(key);
    if (it != cache_.end())
        it->second = std::move(v);
    else
        it = cache_.emplace(std::string(key), std::move(v)).first;
    if (!open_) return;
    std::string why;
    // Passes the map's entry because v has been moved from by now.
    Report(backend_->Put(key, it->second, cache_, why), "write", &key, why);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    cache_.erase(it);
    if (!open_) return;
    std::string why;
    Report(backend_->Erase(key, cache_, why), "delete", &key, why);
}

void KeyValueStore::DeleteAll() {
    cache_.clear();
    if (!open_) return;
    std::string why;
    Report(backend_->EraseAll(why), "delete every key", nullptr, why);
}

// With a full disk, the first failed write logs and later ones with the same text stay silent. The
// next success logs once and clears failing_, but reasonsSaid_ lasts until the next Open, so the
// same reason is not logged again before then.
void KeyValueStore::Report(bool ok, const char* what, const std::string_view* key, const std::string& why) {
    if (ok) {
        if (failing_) DN_WARN("[store] changes reach \"%s\" again", path_.c_str());
        failing_ = false;
        return;
    }
    failing_ = true;
    if (std::find(reasonsSaid_.begin(), reasonsSaid_.end(), why) != reasonsSaid_.end()) return;
    reasonsSaid_.push_back(why);
    if (key)
        DN_WARN(
            "[store] cannot %s \"%s\" in \"%s\": %s; the change is kept in memory only (said once for this "
            "reason)",
            what, Excerpt(*key).c_str(), path_.c_str(), why.c_str());
    else
        DN_WARN(
            "[store] cannot %s in \"%s\": %s; the change is kept in memory only (said once for this reason)",
            what, path_.c_str(), why.c_str());
}

}  // namespace dn
