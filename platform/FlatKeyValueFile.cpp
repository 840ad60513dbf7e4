/*
 * Keeps a map of int, float and string values in one length-prefixed text file. Open parses an
 * existing file into the caller's map and remembers its folder and name; from then on Put, Erase
 * and EraseAll format a whole map and hand it to DurableFile. The object holds no values itself,
 * so the caller's map must already show a change when it is passed in. Without a remembered
 * folder, writes touch no disk and return true.
 */
#include "platform/FlatKeyValueFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/DurableFile.h"
#include "platform/TextFile.h"

namespace dn {

namespace {

constexpr std::string_view kHeader = "deepnib-kv 1\n";

char TypeOf(const KeyValue& value) {
    return std::holds_alternative<int>(value) ? 'i' : std::holds_alternative<float>(value) ? 'f' : 's';
}

std::string ValueText(const KeyValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        char buffer[32];
        // Nine significant digits bring every float back bit for bit.
        std::snprintf(buffer, sizeof buffer, "%.9g", double(*f));
        return buffer;
    }
    return std::get<std::string>(value);
}

// Reads a decimal length up to `end` at `at`, which then points past it.
bool ReadLength(std::string_view text, size_t& at, char end, size_t& out) {
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The number must fit size_t and be followed directly by `end`. An unsigned from_chars takes
    // no sign, so "-1" fails here, and `at` stays put on failure.
    if (ec != std::errc() || ptr == first || ptr == last || *ptr != end) return false;
    at = size_t(ptr - text.data()) + 1;
    return true;
}

bool ParseValue(char type, const std::string& text, KeyValue& out) {
    if (type == 's') {
        out = text;
        return true;
    }
    if (text.empty()) return false;
    if (type == 'i') {
        int v = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || ptr != text.data() + text.size()) return false;
        out = v;
        return true;
    }
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // strtof stops at a NUL or a stray byte, so comparing its end with the full size catches both.
    // Infinity passes, NaN does not.
    if (end != text.c_str() + text.size() || std::isnan(v)) return false;
    out = v;
    return true;
}

}  // namespace

std::string FlatKeyValueFile::Format(const KeyValueMap& values) {
    // Sorts pointers, so no key or value is copied for the ordering. A key "volume" holding 0.5f
    // becomes the line "f 6 3", then "volume0.5" and a newline.
    std::vector<const KeyValueMap::value_type*> sorted;
    sorted.reserve(values.size());
    for (const auto& entry : values) sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string text(kHeader);
    for (const auto* entry : sorted) {
        const std::string value = ValueText(entry->second);
        text += TypeOf(entry->second);
        text += ' ' + std::to_string(entry->first.size()) + ' ' + std::to_string(value.size()) + '\n';
        text += entry->first;
        text += value;
        text += '\n';
    }
    return text;
}

// Records collect in `parsed` first, so a malformed one leaves `values` as it was. The header
// alone is a valid, empty store.
bool FlatKeyValueFile::Parse(std::string_view text, KeyValueMap& values, std::string& why) {
    if (text.substr(0, kHeader.size()) != kHeader) {
        why = "it does not start with \"deepnib-kv 1\"";
        return false;
    }
    KeyValueMap parsed;
    size_t at = kHeader.size();
    while (at < text.size()) {
        const size_t record = at;
        const char type = text[at];
        size_t keyBytes = 0, valueBytes = 0;
        at += 2;
        // The order of the tests matters: the lengths are compared with what remains rather than
        // added up first, so a huge one cannot wrap around. For "i 5 2\nlives42\n" at byte 0, `at`
        // is 6 after the lengths, the key fills bytes 6 to 10, the value 11 and 12, and the
        // closing newline must be at 13.
        if ((type != 'i' && type != 'f' && type != 's') || record + 1 >= text.size() ||
            text[record + 1] != ' ' || !ReadLength(text, at, ' ', keyBytes) ||
            !ReadLength(text, at, '\n', valueBytes) || keyBytes > text.size() - at ||
            valueBytes > text.size() - at - keyBytes || at + keyBytes + valueBytes >= text.size() ||
            text[at + keyBytes + valueBytes] != '\n') {
            why = "the record at byte " + std::to_string(record) + " is malformed";
            return false;
        }
        std::string key(text.substr(at, keyBytes));
        KeyValue value;
        if (!ParseValue(type, std::string(text.substr(at + keyBytes, valueBytes)), value)) {
            why = "the record at byte " + std::to_string(record) + " holds no value of its type";
            return false;
        }
        // When a key occurs twice, the later record wins.
        parsed.insert_or_assign(std::move(key), std::move(value));
        at += keyBytes + valueBytes + 1;
    }
    // merge adds only keys that `values` lacks, so an entry the caller already had keeps its
    // value.
    values.merge(parsed);
    return true;
}

KeyValueOpen FlatKeyValueFile::Open(const std::string& path, KeyValueMap& values, std::string& why) {
    // Set again only at the very end, so after Damaged or Failed no later write replaces the file
    // that could not be loaded.
    folder_.clear();
    name_.clear();
    if (path == ":memory:") return KeyValueOpen::Ok;
    const std::filesystem::path p(path);
    std::error_code ec;
    // A bare file name has no parent path; it becomes "." because an empty folder_ means memory
    // only.
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    if (!std::filesystem::is_directory(folder, ec)) {
        why = "the folder " + folder + " does not exist";
        return KeyValueOpen::Failed;
    }
    std::string text, reason;
    switch (ReadTextFile(path, kMaxFileBytes, text, reason)) {
        case ReadStatus::Ok:
            if (!Parse(text, values, why)) return KeyValueOpen::Damaged;
            break;
        case ReadStatus::TooLarge:
            why = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
            return KeyValueOpen::Damaged;
        case ReadStatus::CannotOpen:
            if (std::filesystem::exists(path, ec)) {
                why = reason;
                return KeyValueOpen::Failed;
            }
            break;  // a first launch: the file appears with the first change
        case ReadStatus::CannotRead:
        case ReadStatus::NotAFile:
            why = reason;
            return KeyValueOpen::Failed;
    }
    folder_ = folder;
    name_ = p.filename().string();
    return KeyValueOpen::Ok;
}

bool FlatKeyValueFile::Write(const KeyValueMap& values, std::string& why) {
    if (folder_.empty()) return true;
    return DurableFile::Write(folder_, name_, Format(values), why);
}

bool FlatKeyValueFile::Put(std::string_view, const KeyValue&, const KeyValueMap& values, std::string& why) {
    return Write(values, why);
}

bool FlatKeyValueFile::Erase(std::string_view, const KeyValueMap& values, std::string& why) {
    return Write(values, why);
}

bool FlatKeyValueFile::EraseAll(std::string& why) {
    return Write({}, why);
}

std::vector<std::string> FlatKeyValueFile::Companions(const std::string& path) const {
    return {path + ".tmp"};
}

}  // namespace dn
