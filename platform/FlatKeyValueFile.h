#pragma once
// A key/value store in one small file, rewritten whole at every change with DurableFile (temporary file,
// flush, rename, folder flush), so after a crash it holds the old values or the new ones, never a part.
// Built everywhere; it is the store of builds without SQLite.
//
// The file: the line "deepnib-kv 1", then one record per key, in key order so equal stores give equal
// files:  <type> <key bytes> <value bytes>\n<key><value>\n  where type is i (int), f (float) or s (text).
// Lengths make it binary-safe (keys may hold any byte, NUL included). Anything else is Damaged.
#include "platform/KeyValueBackend.h"

namespace dn {

class FlatKeyValueFile : public KeyValueBackend {
  public:
    static constexpr size_t kMaxFileBytes = 4u << 20;  // settings are a few hundred bytes; more is not ours

    KeyValueOpen Open(const std::string& path, KeyValueMap& values, std::string& why) override;
    bool Put(std::string_view key, const KeyValue& value, const KeyValueMap& values,
             std::string& why) override;
    bool Erase(std::string_view key, const KeyValueMap& values, std::string& why) override;
    bool EraseAll(std::string& why) override;
    std::vector<std::string> Companions(const std::string& path) const override;

    // The file's text for these values, and the reverse; Parse gives false with `why` naming the byte.
    static std::string Format(const KeyValueMap& values);
    static bool Parse(std::string_view text, KeyValueMap& values, std::string& why);

  private:
    bool Write(const KeyValueMap& values, std::string& why);

    std::string folder_, name_;  // empty folder: in memory only
};

}  // namespace dn
