/*
 * Reads one flat JSON settings file over defaults the caller already holds. Open parses the file,
 * each Read overwrites its output only when the key is present with the right type, and Finish
 * reports the collected faults together. The calls must come in that order, because Finish
 * compares the file's keys with those the Reads asked for.
 */
#include "platform/ads/JsonSettings.h"

#include <algorithm>

#include "platform/JsonText.h"

namespace dn {

bool JsonSettings::Open(const std::string& contentDir, const std::string& name, std::string& error) {
    path_ = contentDir + "/config/" + name + ".json";
    read_.clear();
    faults_.clear();
    std::string text;
    if (!ReadJsonText(path_, kContentJsonLimits, text, error)) {
        root_ = nlohmann::json::object();
        return false;
    }
    // With exceptions turned off, bad JSON gives a discarded value. On failure root_ becomes an
    // empty object, so later Reads find nothing and keep the defaults.
    root_ = nlohmann::json::parse(text, nullptr, false);
    if (root_.is_discarded() || !root_.is_object()) {
        error = path_ + ": expected one JSON object of settings";
        root_ = nlohmann::json::object();
        return false;
    }
    return true;
}

const nlohmann::json* JsonSettings::Take(const char* key, bool ok(const nlohmann::json&),
                                         const char* expected) {
    // The key is noted before any check, so a value of the wrong type is not reported again as
    // unknown. A missing key is no fault. The returned pointer refers into root_ and lasts until
    // the next Open.
    read_.emplace_back(key);
    auto it = root_.find(key);
    if (it == root_.end()) return nullptr;
    if (!ok(*it)) {
        std::string fault = "\"";
        fault.append(key).append("\" must be ").append(expected).append(", got ").append(JsonExcerpt(*it));
        faults_.push_back(std::move(fault));
        return nullptr;
    }
    return &*it;
}

void JsonSettings::Read(const char* key, std::string& out) {
    if (auto* v = Take(
            key, [](const nlohmann::json& j) { return j.is_string(); }, "a text"))
        out = v->get<std::string>();
}

void JsonSettings::Read(const char* key, bool& out) {
    if (auto* v = Take(
            key, [](const nlohmann::json& j) { return j.is_boolean(); }, "true or false"))
        out = v->get<bool>();
}

void JsonSettings::Read(const char* key, int& out) {
    // A number written with a fraction, such as 1.0, is refused here, while the float and double
    // versions also accept integers.
    if (auto* v = Take(
            key, [](const nlohmann::json& j) { return j.is_number_integer(); }, "an integer"))
        out = v->get<int>();
}

void JsonSettings::Read(const char* key, float& out) {
    if (auto* v = Take(
            key, [](const nlohmann::json& j) { return j.is_number(); }, "a number"))
        out = v->get<float>();
}

void JsonSettings::Read(const char* key, double& out) {
    if (auto* v = Take(
            key, [](const nlohmann::json& j) { return j.is_number(); }, "a number"))
        out = v->get<double>();
}

// Works on a copy of the faults, so repeated calls give the same answer. Two faults read as "path:
// first; second".
bool JsonSettings::Finish(std::string& error) const {
    std::vector<std::string> faults = faults_;
    for (auto it = root_.begin(); it != root_.end(); ++it)
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
            faults.push_back(std::string("unknown setting \"").append(it.key()).append("\""));
    if (faults.empty()) return true;
    error = path_ + ":";
    for (size_t i = 0; i < faults.size(); ++i) error.append(i ? "; " : " ").append(faults[i]);
    return false;
}

}  // namespace dn
