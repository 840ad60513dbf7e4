#include "platform/SqliteKeyValueFile.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <limits>

namespace {

bool IsSymlink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

namespace dn {

namespace {

// The value column has no declared type, so SQLite keeps each value's storage class (INTEGER, REAL, TEXT):
// that class is the value's type, and no separate type column can disagree with it.
// The rollback journal is deleted after every commit and temporary tables stay in memory, so between two
// changes the store holds no side file: on a full disk it never keeps space the save file needs (a WAL file
// and its index would, for good). synchronous=FULL makes every commit durable. The busy timeout only matters
// when a second copy of the game holds the file, and stays short so a write never stalls a frame for long.
constexpr const char* kSetupSql =
    "PRAGMA journal_mode=DELETE;"
    "PRAGMA temp_store=MEMORY;"
    "PRAGMA synchronous=FULL;"
    "PRAGMA busy_timeout=100;"
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value);";

// SQLite binds a null pointer as SQL NULL, so an empty view must still point somewhere.
const char* NonNull(std::string_view s) {
    return s.data() ? s.data() : "";
}

int BindKey(sqlite3_stmt* stmt, std::string_view key) {
    return sqlite3_bind_text(stmt, 1, NonNull(key), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

SqliteKeyValueFile::~SqliteKeyValueFile() {
    Close();
}

KeyValueOpen SqliteKeyValueFile::Open(const std::string& path, KeyValueMap& values, std::string& why) {
    Close();
    // A symbolic link in the store's place could send every change into some other database.
    int code = sqlite3_open_v2(path.c_str(), &db_,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (code != SQLITE_OK && ::IsSymlink(path)) {
        why = "it is a symbolic link, which the store does not follow";
        Close();
        return KeyValueOpen::Failed;
    }
    char* error = nullptr;
    if (code == SQLITE_OK) code = sqlite3_exec(db_, kSetupSql, nullptr, nullptr, &error);
    // From here on a fault is the file's: a table of another shape, or a database that is not ours.
    bool shape = code == SQLITE_OK;
    if (code == SQLITE_OK) code = Prepare("INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", &upsert_);
    if (code == SQLITE_OK) code = Prepare("DELETE FROM kv WHERE key = ?1", &deleteOne_);
    if (code == SQLITE_OK) code = Prepare("DELETE FROM kv", &deleteAll_);
    if (code == SQLITE_OK) code = LoadAll(values);
    if (code == SQLITE_OK) return KeyValueOpen::Ok;
    why = error ? error : db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_free(error);
    Close();
    const int primary = code & 0xFF;
    if (shape && primary == SQLITE_ERROR) {
        why = "its table \"kv\" is not the store's (" + why + ")";
        return KeyValueOpen::Damaged;
    }
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? KeyValueOpen::Damaged
                                                                 : KeyValueOpen::Failed;
}

void SqliteKeyValueFile::Close() {
    for (sqlite3_stmt** stmt : {&upsert_, &deleteOne_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

int SqliteKeyValueFile::Prepare(const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

int SqliteKeyValueFile::LoadAll(KeyValueMap& values) {
    sqlite3_stmt* select = nullptr;
    if (int code = Prepare("SELECT key, value FROM kv", &select); code != SQLITE_OK) return code;
    KeyValueMap loaded;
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
                    loaded.emplace(std::move(key), static_cast<int>(v));
                break;
            }
            case SQLITE_FLOAT:
                loaded.emplace(std::move(key), static_cast<float>(sqlite3_column_double(select, 1)));
                break;
            case SQLITE_TEXT: {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
                loaded.emplace(std::move(key),
                               std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(select, 1))));
                break;
            }
            default:  // BLOB or NULL: never written by this class
                break;
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return rc;
    values.merge(loaded);
    return SQLITE_OK;
}

bool SqliteKeyValueFile::Put(std::string_view key, const KeyValue& value, const KeyValueMap&,
                             std::string& why) {
    BindKey(upsert_, key);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(upsert_, 2, *f);
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 2, s.c_str(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    return Step(upsert_, why);
}

bool SqliteKeyValueFile::Erase(std::string_view key, const KeyValueMap&, std::string& why) {
    BindKey(deleteOne_, key);
    return Step(deleteOne_, why);
}

bool SqliteKeyValueFile::EraseAll(std::string& why) {
    return Step(deleteAll_, why);
}

std::vector<std::string> SqliteKeyValueFile::Companions(const std::string& path) const {
    // The journal, and the write-ahead log and its index that an older store left.
    return {path + "-journal", path + "-wal", path + "-shm"};
}

bool SqliteKeyValueFile::Step(sqlite3_stmt* stmt, std::string& why) {
    // Autocommit: the statement is its own transaction, committed (and synced) before sqlite3_step returns.
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) why = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

}  // namespace dn
