#include "platform/KeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include "platform/DataFolder.h"
#include "platform/Excerpt.h"
#include "platform/Log.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace dn {

namespace {

// The value column has no declared type, so SQLite keeps each value's storage class (INTEGER, REAL, TEXT):
// that class is the value's type, and no separate type column can disagree with it.
// WAL makes a durable commit one fsync instead of several; synchronous=FULL makes that fsync happen at every
// commit. The busy timeout only matters when a second copy of the game holds the file, and stays short so a
// write never stalls a frame for long.
constexpr const char* kSetupSql =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "PRAGMA busy_timeout=100;"
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value);";

// SQLite binds a null pointer as SQL NULL, so an empty view must still point somewhere.
const char* NonNull(std::string_view s) {
    return s.data() ? s.data() : "";
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    Close();
}

bool KeyValueStore::Open(const std::string& path) {
    std::string why;
    int code = OpenOnce(path, why);
    if (code == SQLITE_OK) return true;
    // A file that is not a database, or a damaged one, would fail the same way at every launch: keep it
    // aside for whoever wants to look at it, and start a fresh store in its place.
    const int primary = code & 0xFF;
    if ((primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) && path != ":memory:") {
        std::string movedTo, error;
        if (MoveAside(path, movedTo, error)) {
            for (const char* companion : {"-wal", "-shm"}) ::unlink((path + companion).c_str());
            DN_WARN("[store] \"%s\" is damaged (%s); it was moved aside as \"%s\" and a fresh store started",
                    path.c_str(), why.c_str(), movedTo.c_str());
            code = OpenOnce(path, why);
            if (code == SQLITE_OK) return true;
        } else {
            why += "; it could not be moved aside: " + error;
        }
    }
    DN_WARN("[store] cannot open \"%s\": %s; keeping values in memory for this session", path.c_str(),
            why.c_str());
    return false;
}

int KeyValueStore::OpenOnce(const std::string& path, std::string& why) {
    Close();
    path_ = path;
    int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    if (code == SQLITE_OK) code = sqlite3_exec(db_, kSetupSql, nullptr, nullptr, &error);
    if (code == SQLITE_OK) code = Prepare("INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", &upsert_);
    if (code == SQLITE_OK) code = Prepare("DELETE FROM kv WHERE key = ?1", &deleteOne_);
    if (code == SQLITE_OK) code = Prepare("DELETE FROM kv", &deleteAll_);
    if (code == SQLITE_OK) code = LoadAll();
    if (code != SQLITE_OK) {
        why = error ? error : db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_free(error);
        Close();
    }
    return code;
}

void KeyValueStore::Close() {
    for (sqlite3_stmt** stmt : {&upsert_, &deleteOne_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    cache_.clear();
}

bool KeyValueStore::IsOpen() const {
    return db_ != nullptr;
}

int KeyValueStore::Prepare(const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

int KeyValueStore::LoadAll() {
    sqlite3_stmt* select = nullptr;
    if (int code = Prepare("SELECT key, value FROM kv", &select); code != SQLITE_OK) return code;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(select, 1);
                // Only SetInt writes integers, so a wider one was put there by another tool: not ours to
                // guess at.
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    cache_.emplace(std::move(key), static_cast<int>(v));
                break;
            }
            case SQLITE_FLOAT:
                cache_.emplace(std::move(key), static_cast<float>(sqlite3_column_double(select, 1)));
                break;
            case SQLITE_TEXT: {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
                cache_.emplace(std::move(key),
                               std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(select, 1))));
                break;
            }
            default:  // BLOB or NULL: never written by this class
                break;
        }
    }
    sqlite3_finalize(select);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    cache_.clear();
    return rc;
}

template <typename T>
const T* KeyValueStore::Find(std::string_view key) const {
    auto it = cache_.find(key);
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

void KeyValueStore::Store(std::string_view key, Value v) {
    if (db_) {
        sqlite3_bind_text(upsert_, 1, NonNull(key), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(upsert_, 2, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_double(upsert_, 2, *f);
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_text(upsert_, 2, s.c_str(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        Step(upsert_, "write", &key);
    }
    auto it = cache_.find(key);
    if (it != cache_.end())
        it->second = std::move(v);
    else
        cache_.emplace(std::string(key), std::move(v));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    if (db_) {
        sqlite3_bind_text(deleteOne_, 1, NonNull(key), static_cast<int>(key.size()), SQLITE_STATIC);
        Step(deleteOne_, "delete", &key);
    }
    cache_.erase(it);
}

void KeyValueStore::DeleteAll() {
    if (db_) Step(deleteAll_, "delete every key", nullptr);
    cache_.clear();
}

void KeyValueStore::Step(sqlite3_stmt* stmt, const char* what, const std::string_view* key) {
    // Autocommit: the statement is its own transaction, committed (and synced) before sqlite3_step returns.
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        if (key)
            DN_WARN("[store] cannot %s \"%s\" in \"%s\": %s; the change is kept in memory only", what,
                    Excerpt(*key).c_str(), path_.c_str(), sqlite3_errmsg(db_));
        else
            DN_WARN("[store] cannot %s in \"%s\": %s; the change is kept in memory only", what, path_.c_str(),
                    sqlite3_errmsg(db_));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

}  // namespace dn
