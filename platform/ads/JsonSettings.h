#pragma once
// A flat settings file of the content folder, <content>/config/<name>.json: one JSON object of named values.
// Fields are read by name into typed members; a field that is absent keeps the member's value. A value of the
// wrong type, or a key no reader asked for (a typo), makes Finish fail with a message naming the file and
// key.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dn {

class JsonSettings {
  public:
    // False, with `error` naming the file, when it is missing, malformed or not a JSON object.
    bool Open(const std::string& contentDir, const std::string& name, std::string& error);

    // Each reads `key` into `out` when present (and `out` is left alone when absent or mistyped).
    void Read(const char* key, std::string& out);
    void Read(const char* key, bool& out);
    void Read(const char* key, int& out);
    void Read(const char* key, float& out);
    void Read(const char* key, double& out);

    // True when every present key was read with the right type; otherwise `error` lists what was wrong.
    bool Finish(std::string& error) const;
    const std::string& path() const { return path_; }

  private:
    const nlohmann::json* Take(const char* key, bool ok(const nlohmann::json&), const char* expected);

    std::string path_;
    nlohmann::json root_;
    std::vector<std::string> read_;
    std::vector<std::string> faults_;
};

}  // namespace dn
