/*
 * Keeps an index into the kit's language list and turns it into a code or a flag sprite on
 * request. Awake publishes the instance on BVMANAGER and restores the stored choice; NextLanguages
 * moves the index and stores the new code. Both getters fall back to a shared empty string, so an
 * index past the end of a list is never read.
 */
#include "services/I18nManager.h"

#include "platform/Log.h"
#include "services/BVDataManager.h"
#include "services/BVManager.h"

namespace {
const std::string kNone;
}

const std::string& I18nManager::CurrentLanguage() const {
    return current_ < LanguageCount() ? languages[size_t(current_)] : kNone;
}

const std::string& I18nManager::GetCurrentStrite() const {
    return current_ < int(flags.size()) ? flags[size_t(current_)] : kNone;
}

void I18nManager::NextLanguages() {
    if (languages.empty()) return;
    // The modulo wraps the end to the start: with two languages, index 1 gives (1 + 1) % 2 = 0.
    // The empty check above also prevents a modulo by zero.
    current_ = (current_ + 1) % LanguageCount();
    if (BVMANAGER && BVMANAGER->dataManager)
        BVMANAGER->dataManager->SetString(BVDataManager::kLanguage, languages[size_t(current_)]);
}

void I18nManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->i18nManager = this;
    if (languages.empty()) {
        DN_WARN("[Corelay][I18n] the kit's template lists no language; the kit's screens keep their texts");
        return;
    }
    if (flags.size() != languages.size())
        DN_WARN("[Corelay][I18n] %zu languages but %zu flags in the kit's template; missing flags show none",
                languages.size(), flags.size());
    if (BVDataManager* data = BVMANAGER->dataManager.Get()) {
        const std::string stored = data->GetString(BVDataManager::kLanguage);
        // A stored code that is not in the list matches nothing and leaves index 0, the first
        // language.
        for (size_t i = 0; i < languages.size(); ++i)
            if (languages[i] == stored) current_ = int(i);
    }
}

void I18nManager::OnDestroy() {
    if (BVMANAGER && BVMANAGER->i18nManager == this) BVMANAGER->i18nManager = nullptr;
}
