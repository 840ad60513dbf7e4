#pragma once
// How an upgrade card reads, beside what the upgrade panel sets on it (its price text and whether it can be
// pressed): the level it has reached under the price; when the level rises, a punch of the price, a hop of
// the pen in use and, for a moment, what changed ("LEVEL 3 → 4", or the income a piece pays before and
// after); and a MAX state of its own (the coin faded out, the word in gold across the card, a gold rim, the
// card's full colour though it cannot be pressed), so a finished upgrade no longer looks like one the player
// cannot afford. The panel still shows and hides the pay look itself; the card only fades the coin's image.
// While the change shows, the card holds the spotlight, so an ad break waits for the pen's hop and the new
// level.
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/Spotlight.h"

namespace deepnib {

class GameData;

class UpgradeCard : public dn::Component {
  public:
    std::string stat;  // "size", "stamina" or "income": which of the record's upgrade levels it shows
    dn::Ref<dn::Text> price;
    dn::Ref<dn::Text> hint;
    dn::Ref<dn::Image> coin;
    dn::Ref<dn::Image> card;
    float levelUpSeconds = 1.2f;  // how long the change shows

    static constexpr const char* kMaxText = "MAX";

    int Level() const;  // the upgrade's level, from 1
    bool Maxed() const;

    void Start() override;
    void Update() override;
    void OnDisable() override { levelUpHold_.Release(); }

  private:
    void Show(bool maxed, int level);
    std::string Change(int from, int to) const;  // levels from 1

    glm::vec2 pricePosition_{0.f}, priceSize_{0.f};
    int priceAlignment_ = 0;
    glm::vec4 priceColor_{1.f}, cardOutline_{0.f}, coinColor_{1.f};
    float cardOutlineWidth_ = 0.f;
    glm::vec4 cardDisabled_{1.f};     // the card's disabled tint in content
    int GameData::*index_ = nullptr;  // the record's level of `stat`, chosen at Start
    int shownLevel_ = -1;
    int shownMaxed_ = -1;
    std::uint64_t shownTexts_ = 0;  // the string tables' version the hint was written in
    double levelUpUntil_ = -1.0;
    std::string levelUpText_;
    kit::Spotlight::Hold levelUpHold_;
};

}  // namespace deepnib
