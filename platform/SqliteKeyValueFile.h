#pragma once
// A key/value store in one SQLite database. Every change is its own transaction, committed with
// synchronous=FULL through a rollback journal that is deleted after each commit, so no side file holds disk
// space between changes. Keys and values reach SQL only as bound parameters. A symbolic link in the store's
// place is not followed (Failed); a table "kv" of another shape makes the file Damaged.
#include "platform/KeyValueBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dn {

class SqliteKeyValueFile : public KeyValueBackend {
  public:
    SqliteKeyValueFile() = default;
    ~SqliteKeyValueFile() override;
    SqliteKeyValueFile(const SqliteKeyValueFile&) = delete;
    SqliteKeyValueFile& operator=(const SqliteKeyValueFile&) = delete;

    KeyValueOpen Open(const std::string& path, KeyValueMap& values, std::string& why) override;
    bool Put(std::string_view key, const KeyValue& value, const KeyValueMap& values,
             std::string& why) override;
    bool Erase(std::string_view key, const KeyValueMap& values, std::string& why) override;
    bool EraseAll(std::string& why) override;
    std::vector<std::string> Companions(const std::string& path) const override;

  private:
    void Close();
    int Prepare(const char* sql, sqlite3_stmt** out);
    int LoadAll(KeyValueMap& values);
    bool Step(sqlite3_stmt* stmt, std::string& why);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace dn
