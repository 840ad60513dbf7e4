/*
 * Picks the language at launch and switches it on request, keeping the index current_ in step with
 * the table loaded in dn::Strings. Awake copies the offered languages into two parallel lists,
 * then tries the candidates in order until one loads. Every change to current_ goes through
 * Switch, which moves it only after the table has loaded.
 */
#include "services/I18nManager.h"

#include "platform/Excerpt.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Strings.h"
#include "services/BVDataManager.h"
#include "services/BVManager.h"

namespace kit {

namespace {
// The getters return references, so their empty answer needs an object that outlives the call.
const std::string kNone;

struct Launch {
    std::string forced;
    std::vector<std::string> preferred;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
Launch& L() {
    static Launch launch;
    return launch;
}

[[maybe_unused]] const bool kLaunchRegistered =
    dn::ProcessState::Register("launch languages", [] { L() = Launch{}; });
}  // namespace

void I18nManager::SetLaunchLanguages(const std::string& forced, const std::vector<std::string>& preferred) {
    L() = Launch{forced, preferred};
}

const std::string& I18nManager::CurrentLanguage() const {
    // With no languages current_ is still 0, and 0 < 0 fails, so the empty text is returned
    // instead of reading past the list.
    return current_ < LanguageCount() ? languages[size_t(current_)] : kNone;
}

const std::string& I18nManager::GetCurrentStrite() const {
    return current_ < int(flags.size()) ? flags[size_t(current_)] : kNone;
}

// The index must lie within languages; it is not checked here. On failure the current language
// stays as it was.
bool I18nManager::Switch(int index) {
    std::string error;
    if (!dn::Strings::Use(languages[size_t(index)], error)) {
        DN_WARN("[Corelay][I18n] %s; the texts stay in %s", error.c_str(), dn::Strings::Current().c_str());
        return false;
    }
    current_ = index;
    return true;
}

void I18nManager::NextLanguages() {
    // With three languages and current_ at 2 this tries 0, 1 and then 2 itself. With none the loop
    // body never runs, so the remainder by zero is never reached.
    for (int step = 1; step <= LanguageCount(); ++step) {
        if (!Switch((current_ + step) % LanguageCount())) continue;
        // Only a switch made here is stored. What Awake picks is not, so the locale goes on
        // deciding until the player chooses.
        if (BVMANAGER && BVMANAGER->dataManager)
            BVMANAGER->dataManager->SetString(BVDataManager::kLanguage, CurrentLanguage());
        return;
    }
}

void I18nManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->i18nManager = this;
    languages.clear();
    flags.clear();
    for (const dn::LanguageInfo& language : dn::Strings::Languages()) {
        languages.push_back(language.code);
        flags.push_back(language.flag);
    }
    if (languages.empty()) {
        DN_WARN("[Corelay][I18n] no languages are loaded; the texts show their keys");
        return;
    }
    auto indexOf = [this](const std::string& code) {
        for (size_t i = 0; i < languages.size(); ++i)
            if (languages[i] == code) return int(i);
        return -1;
    };
    const Launch& launch = L();
    // The pseudo language is loaded without a look-up in the list, and current_ is left alone. If
    // it fails to load, the ordinary forced-language path below takes over.
    if (launch.forced == dn::Strings::kPseudo) {
        std::string error;
        if (dn::Strings::Use(dn::Strings::kPseudo, error)) return;
    }
    if (!launch.forced.empty()) {
        // The look-up comes first because Switch would index the list with -1 for an unknown code.
        if (indexOf(launch.forced) >= 0 && Switch(indexOf(launch.forced))) return;
        DN_WARN("[Corelay][I18n] this run's language \"%s\" is not offered; the player's is used",
                dn::Excerpt(launch.forced).c_str());
    }
    if (BVDataManager* data = BVMANAGER->dataManager.Get()) {
        const std::string stored = data->GetString(BVDataManager::kLanguage);
        if (!stored.empty()) {
            if (indexOf(stored) >= 0 && Switch(indexOf(stored))) return;
            DN_WARN("[Corelay][I18n] the stored language \"%s\" is no longer offered; the locale's is used",
                    dn::Excerpt(stored).c_str());
        }
    }
    const int picked = indexOf(dn::Strings::Pick(launch.preferred));
    // The first language is the last resort, both when the match is not in the list and when its
    // table fails to load.
    if (picked < 0 || !Switch(picked)) Switch(0);
}

void I18nManager::OnDestroy() {
    if (BVMANAGER && BVMANAGER->i18nManager == this) BVMANAGER->i18nManager = nullptr;
}

}  // namespace kit
