#pragma once
// The kit's localisation: the languages its screens and the game's are offered in (the content's
// i18n/languages.json), each with a flag sprite, and the current one. The language at launch is the run's
// own (--language), else the player's stored choice, else the best match for the player's locale, else
// English; a stored language that is no longer offered is reported and passed over. Switching stores the
// choice in the kit's store, where it wins over the locale at the next launch.
#include <string>
#include <vector>

#include "services/BaseManager.h"

namespace kit {

class I18nManager : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -15;

    // What the launch knows of the language: the run's own (empty: none) and the player's preferences,
    // best first. Held for the process; read as the kit's root wakes.
    static void SetLaunchLanguages(const std::string& forced, const std::vector<std::string>& preferred);

    std::vector<std::string> languages;  // codes, in the order NextLanguages walks them
    std::vector<std::string> flags;      // a flag sprite per language

    int LanguageCount() const { return int(languages.size()); }
    const std::string& CurrentLanguage() const;
    // The current language's flag sprite.
    const std::string& GetCurrentStrite() const;
    // Switches to the next language (after the last, the first) and stores the choice. A language whose
    // table cannot be read is skipped with a message.
    void NextLanguages();

    void Awake() override;
    void OnDestroy() override;

  private:
    bool Switch(int index);

    int current_ = 0;
};

}  // namespace kit
