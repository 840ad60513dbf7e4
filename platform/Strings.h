#pragma once
// The texts a player reads, in the player's language: one table per language in the content folder
// (i18n/<code>.json, keys to texts) and the list of languages with their flags (i18n/languages.json).
// English is the fallback: a key missing from the current table shows its English text, and a key missing
// from English shows the key itself; each is reported once. Process state, main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dn {

struct LanguageInfo {
    std::string code;  // "en", "pt-BR", "zh-Hans"
    std::string name;  // in its own language
    std::string flag;  // the flag's sprite
};

namespace Strings {

// The code of the made-up language that shows every English text accented and 40 % longer, to find the
// texts that would not fit before a translator does. Never offered in the settings.
inline constexpr const char* kPseudo = "pseudo";

// Reads the language list and the English table from `contentDir`/i18n. False with `error` naming the file
// and what is wrong; the tables then stay as they were.
bool Load(const std::string& contentDir, std::string& error);
// Loads the tables of `contentDir` unless they are the ones loaded, where the folder has them: a World on
// any content shows its texts. A failure is logged, and the keys show.
void Follow(const std::string& contentDir);
// Switches to `code` (one of Languages(), or kPseudo). False, keeping the current language, when there is
// no such language or its table cannot be read (`error` says which).
bool Use(const std::string& code, std::string& error);

const std::vector<LanguageInfo>& Languages();
const std::string& Current();  // the code in use: "en" until Use says otherwise
// Grows by one each time the texts change (a new language, a new load), so a label knows to look again.
std::uint64_t Version();

// The current language's text for `key`.
const std::string& Get(std::string_view key);
// The text for `key` with "{0}", "{1}"... replaced by the arguments.
std::string Format(std::string_view key, std::initializer_list<std::string_view> args);

// The best of the offered languages for a player who prefers `preferred`, best first (locale names such as
// "ja_JP.UTF-8", or browser tags such as "pt-BR"): an exact match, else the same language (a "pt" player
// gets "pt-BR", any "zh" player "zh-Hans"); "" when none matches.
std::string Pick(const std::vector<std::string>& preferred);
// The desktop's preferred language from the locale: LC_ALL, else LC_MESSAGES, else LANG ("C" and "POSIX"
// name none). Empty when none is set.
std::vector<std::string> SystemPreferred();

// The pseudo-language's form of an English text: letters accented, "{n}" and line breaks kept, padded to
// 40 % longer and bracketed.
std::string Pseudo(std::string_view english);

}  // namespace Strings
}  // namespace dn
