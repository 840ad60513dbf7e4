#pragma once
// The kit's localisation: the languages its screens are offered in, each with a flag image, and the current
// one, kept in the kit's store. This game ships one language.
#include <string>
#include <vector>

#include "services/BaseManager.h"

class I18nManager : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -15;

    std::vector<std::string> languages{"en"};  // codes, in the order NextLanguages walks them
    std::vector<std::string> flags{"circle"};  // a flag sprite per language

    int LanguageCount() const { return int(languages.size()); }
    const std::string& CurrentLanguage() const;
    // The current language's flag sprite.
    const std::string& GetCurrentStrite() const;
    // Switches to the next language (after the last, the first) and stores the choice.
    void NextLanguages();

    void Awake() override;
    void OnDestroy() override;

  private:
    int current_ = 0;
};
