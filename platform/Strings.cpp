/*
 * Turns text keys into on-screen text in the chosen language, from JSON tables in the content's
 * i18n folder. Load reads the language list and the English table, Use puts another language's
 * table in front of it, and Get looks there first, then in English, and at last returns the key
 * itself. Format fills placeholders in what Get finds, while SystemPreferred and Pick turn the
 * environment's locale into a code that Use accepts. All of them share one process-wide State,
 * without locks, whose version goes up with each successful Load or switch.
 */
#include "platform/Strings.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/Excerpt.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Utf8.h"

namespace dn {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// While English is active, current is empty and lookups fall through to english. reported doubles
// as storage for unknown keys, which Get returns by reference.
struct State {
    std::string folder;  // the content folder's i18n, once loaded
    std::vector<LanguageInfo> languages;
    Table english, current;
    std::string code = "en";
    std::uint64_t version = 0;
    std::set<std::string, std::less<>> reported;
};

State& S() {
    static State state;
    return state;
}

// The bool exists so that the call runs during static initialisation. The reset replaces the whole
// State, so a reference from Get must not be kept across it.
[[maybe_unused]] const bool kStringsRegistered = ProcessState::Register("strings", [] { S() = State{}; });

bool ReadJson(const std::string& path, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!ReadJsonText(path, kContentJsonLimits, text, error)) return false;
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    return true;
}

bool ReadTable(const std::string& path, Table& table, std::string& error) {
    nlohmann::json json;
    if (!ReadJson(path, json, error)) return false;
    if (!json.is_object()) {
        error = path + ": a string table is an object of keys to texts";
        return false;
    }
    // Filled on the side and moved at the end, so a bad entry leaves the caller's table untouched.
    Table read;
    for (const auto& [key, value] : json.items()) {
        if (key.empty() || !value.is_string()) {
            error =
                path + ": the text of \"" + Excerpt(key) + "\" is " + JsonExcerpt(value) + ", not a string";
            return false;
        }
        read.emplace(key, value.get<std::string>());
    }
    table = std::move(read);
    return true;
}

bool ReadLanguages(const std::string& path, std::vector<LanguageInfo>& languages, std::string& error) {
    nlohmann::json json;
    if (!ReadJson(path, json, error)) return false;
    const auto list = json.is_object() ? json.find("languages") : json.end();
    if (list == json.end() || !list->is_array() || list->empty()) {
        error = path + ": \"languages\" must be a list of one language or more";
        return false;
    }
    std::vector<LanguageInfo> read;
    for (const auto& entry : *list) {
        LanguageInfo info;
        for (auto [field, into] :
             {std::pair{"code", &info.code}, {"name", &info.name}, {"flag", &info.flag}}) {
            const auto it = entry.is_object() ? entry.find(field) : entry.end();
            if (it == entry.end() || !it->is_string() || it->get<std::string>().empty()) {
                // read holds the entries accepted so far, so a fault in the third entry names
                // language 3.
                error =
                    path + ": language " + std::to_string(read.size() + 1) + " has no \"" + field + "\" text";
                return false;
            }
            *into = it->get<std::string>();
        }
        read.push_back(std::move(info));
    }
    if (read.front().code != "en") {
        error = path + ": the first language must be English (\"en\"), the fallback of every other";
        return false;
    }
    languages = std::move(read);
    return true;
}

// The language part of a locale name or tag, lower case, and its region or script: "ja_JP.UTF-8" gives
// ("ja", "jp"), "zh-Hans" ("zh", "hans"), "pt-BR" ("pt", "br").
std::pair<std::string, std::string> Split(std::string_view name) {
    // The encoding and modifier go first; after that only the first separator cuts, so
    // "zh-Hans-CN" gives ("zh", "hans-cn").
    name = name.substr(0, name.find_first_of(".@"));
    const size_t cut = name.find_first_of("_-");
    auto lower = [](std::string_view part) {
        std::string out(part);
        for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return out;
    };
    return {lower(name.substr(0, cut)), cut == std::string_view::npos ? "" : lower(name.substr(cut + 1))};
}

}  // namespace

namespace Strings {

// Both files are read into locals before State is touched, so a failed Load leaves the earlier
// texts in use. Success goes back to English and ends the life of references that Get returned
// before.
bool Load(const std::string& contentDir, std::string& error) {
    const std::string folder = contentDir + "/i18n";
    std::vector<LanguageInfo> languages;
    Table english;
    if (!ReadLanguages(folder + "/languages.json", languages, error) ||
        !ReadTable(folder + "/en.json", english, error))
        return false;
    State& s = S();
    s.folder = folder;
    s.languages = std::move(languages);
    s.english = std::move(english);
    s.current.clear();
    s.code = "en";
    s.reported.clear();
    ++s.version;
    return true;
}

void Follow(const std::string& contentDir) {
    // folder is set only by a successful Load, so a folder already loaded costs one comparison,
    // while one that failed is tried again on the next call.
    if (contentDir.empty() || S().folder == contentDir + "/i18n") return;
    std::error_code ec;
    if (!std::filesystem::exists(contentDir + "/i18n/languages.json", ec)) return;
    std::string error;
    if (!Load(contentDir, error)) DN_ERROR("text: %s; the texts show their keys", error.c_str());
}

// Asking for the active code succeeds without reading anything or raising version. On failure the
// active language stays as it was.
bool Use(const std::string& code, std::string& error) {
    State& s = S();
    if (code == s.code) return true;
    Table table;
    if (code == kPseudo) {
        for (const auto& [key, text] : s.english) table.emplace(key, Pseudo(text));
    } else {
        bool offered = false;
        for (const LanguageInfo& language : s.languages) offered = offered || language.code == code;
        if (!offered) {
            error = "there is no language \"" + Excerpt(code) + "\"";
            return false;
        }
        // A code becomes part of a file name only after the list has been found to offer it. For
        // "en" the table stays empty, which sends Get to the English one.
        if (code != "en" && !ReadTable(s.folder + "/" + code + ".json", table, error)) return false;
    }
    s.current = std::move(table);
    s.code = code;
    ++s.version;
    return true;
}

const std::vector<LanguageInfo>& Languages() {
    return S().languages;
}

const std::string& Current() {
    return S().code;
}

std::uint64_t Version() {
    return S().version;
}

// The reference points into one of the State's containers and holds until the next Load, switch of
// language or reset; copy the text to keep it longer.
const std::string& Get(std::string_view key) {
    State& s = S();
    if (const auto it = s.current.find(key); it != s.current.end()) return it->second;
    const auto english = s.english.find(key);
    if (!s.reported.count(key)) {
        if (english == s.english.end())
            DN_WARN("text: no language has a text for \"%s\"; the key shows instead", Excerpt(key).c_str());
        else if (s.code != "en")
            DN_WARN("text: %s has no text for \"%s\"; the English one shows", s.code.c_str(),
                    Excerpt(key).c_str());
        // Must come before the returns: for an unknown key the last line dereferences the find
        // without a check.
        s.reported.emplace(key);
    }
    if (english != s.english.end()) return english->second;
    return *s.reported.find(key);  // the key itself, kept where a reference to it stays valid
}

// Replaces {0} to {9} in one pass, so braces inside an argument are not expanded again. "Level
// {0}" with "7" gives "Level 7"; an index without an argument, such as {2} with two given, stays
// as written.
std::string Format(std::string_view key, std::initializer_list<std::string_view> args) {
    const std::string& pattern = Get(key);
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9' && size_t(pattern[i + 1] - '0') < args.size()) {
            out += *(args.begin() + (pattern[i + 1] - '0'));
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The caller's order outranks closeness: with "en" and "pt-BR" offered, the wishes "pt-PT", "en"
// give "pt-BR". Among variants of one language the first listed wins. The result is spelled as
// offered, or empty when nothing fits.
std::string Pick(const std::vector<std::string>& preferred) {
    const auto& languages = S().languages;
    for (const std::string& wanted : preferred) {
        const auto [language, rest] = Split(wanted);
        if (language.empty()) continue;
        // Exact first ("pt-BR"), then the language alone ("pt" or "pt-PT" to "pt-BR", "zh-TW" to "zh-Hans").
        for (const LanguageInfo& offered : languages)
            if (Split(offered.code) == std::pair{language, rest}) return offered.code;
        for (const LanguageInfo& offered : languages)
            if (Split(offered.code).first == language) return offered.code;
    }
    return "";
}

std::vector<std::string> SystemPreferred() {
    // The first variable that is set and not empty decides alone: "C.UTF-8" in LC_ALL gives an
    // empty list even if LANG names a language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const std::string locale = value;
        if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
        return {locale};
    }
    return {};
}

std::string Pseudo(std::string_view english) {
    static const std::map<char, const char*> kAccented = {
        {'a', "á"}, {'e', "é"}, {'i', "í"}, {'o', "ö"}, {'u', "ü"}, {'c', "ç"}, {'n', "ñ"},
        {'s', "š"}, {'y', "ý"}, {'z', "ž"}, {'A', "Å"}, {'E', "É"}, {'I', "Î"}, {'O', "Ö"},
        {'U', "Ü"}, {'C', "Ç"}, {'N', "Ñ"}, {'S', "Š"}, {'Y', "Ý"}, {'Z', "Ž"}};
    std::string out = "[";
    size_t lineLength = 0;
    auto pad = [&] {
        // Pads by two fifths of the line's length, rounded up, to imitate longer translations:
        // "Play" has 4 characters, (8 + 4) / 5 = 2 dots, so it becomes "[Pláý··]". An empty line
        // gets none.
        for (size_t k = 0; k < (lineLength * 2 + 4) / 5; ++k) out += "·";
        lineLength = 0;
    };
    for (size_t i = 0; i < english.size();) {
        // Placeholders are copied unchanged so that Format still finds them in the pseudo text.
        if (english[i] == '{' && i + 2 < english.size() && english[i + 2] == '}') {
            out.append(english.substr(i, 3));
            lineLength += 3;
            i += 3;
            continue;
        }
        if (english[i] == '\n') {
            // Padding goes in before the break, so each line grows by its own length.
            pad();
            out += '\n';
            ++i;
            continue;
        }
        const Utf8Decoded d = DecodeUtf8(english, i);
        const auto accented = kAccented.find(english[i]);
        if (d.length == 1 && accented != kAccented.end())
            out += accented->second;
        else
            out.append(english.substr(i, d.length));
        ++lineLength;
        i += d.length;
    }
    pad();
    return out + "]";
}

}  // namespace Strings
}  // namespace dn
