/*
 * Paints an upgrade card from two polled values, the record's index and the text of the price
 * label. Start picks the index and copies the look the content gave the card. Update then compares
 * both values with what was last painted and calls Show only on a difference. A risen level also
 * sets the deadline levelUpUntil_, which Update clears and by which Show picks the hint.
 */
#include "game/hud/UpgradeCard.h"

#include "game/core/GameData.h"
#include "game/mine/GameManager.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/Strings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"

namespace deepnib {

namespace {
constexpr glm::vec4 kGold{1.f, 0.84f, 0.3f, 1.f};
constexpr float kCardWidth = 320.f;  // the price spans the card when it says MAX
constexpr const char* kArrow = " \u2192 ";

// The pen in use gives a little hop, whatever was bought, so the player sees the digger take it. Only its
// look hops: the pen's own scale is its collider's, which decides what it digs.
void BouncePen() {
    const GameManager* run = GameManager::Instance();
    dn::GameObject* pen = run ? run->CurrentPen.Get() : nullptr;
    dn::GameObject* look = pen ? pen->Find("Look") : nullptr;
    if (!look) return;
    // A second purchase within 0.45 s would otherwise punch from a half-finished scale, and the
    // look could settle at the wrong size.
    dn::KillTweens(*look);
    look->transform().SetLocalScale(glm::vec3(1.f));
    dn::PunchScale(*look, glm::vec3(0.18f), 0.45f, 6);
}
}  // namespace

// A negative index, or a card that has not started, reads as level 1; index 3 reads as level 4.
int UpgradeCard::Level() const {
    const int index = index_ ? GameData::Shared().*index_ : 0;
    return index < 0 ? 1 : index + 1;
}

// The label is written by the panel's timer, so MAX may arrive some frames after the level that
// caused it; Update therefore tracks the two separately.
bool UpgradeCard::Maxed() const {
    const dn::Text* p = price.Get();
    return p && p->text == kMaxText;
}

void UpgradeCard::Start() {
    index_ = stat == "size"      ? &GameData::PowerUpIndex
             : stat == "stamina" ? &GameData::StaminaIndex
                                 : &GameData::IncomeIndex;
    if (stat != "size" && stat != "stamina" && stat != "income")
        DN_WARN(
            "UpgradeCard on \"%s\": stat \"%s\" is not size, stamina or income; it shows the income level",
            gameObject().name().c_str(), stat.c_str());
    // These copies have to be taken before the first Show, which overwrites the same fields and
    // needs them to undo the MAX look.
    if (const dn::Text* p = price.Get()) {
        priceAlignment_ = p->alignment;
        priceColor_ = p->color;
        if (const auto* rect = p->gameObject().GetComponent<dn::RectTransform>()) {
            pricePosition_ = rect->anchoredPosition;
            priceSize_ = rect->sizeDelta;
        }
    }
    if (const dn::Image* c = coin.Get()) coinColor_ = c->color;
    if (const dn::Image* c = card.Get()) {
        cardOutline_ = c->outlineColor;
        cardOutlineWidth_ = c->outlineWidth;
        if (const auto* b = c->gameObject().GetComponent<dn::Button>()) cardDisabled_ = b->colors.disabled;
    }
}

void UpgradeCard::Update() {
    const int level = Level();
    const bool maxed = Maxed();
    const double now = time().unscaledTime;
    // shownLevel_ is -1 until the first Show, so a level loaded from the record is painted without
    // a celebration.
    if (shownLevel_ >= 0 && level > shownLevel_) {
        levelUpUntil_ = now + levelUpSeconds;
        // shownLevel_ still holds the old level here; Show overwrites it further down.
        levelUpText_ = Change(shownLevel_, level);
        levelUpHold_.Take();
        if (dn::Text* p = price.Get()) dn::PunchScale(p->gameObject(), glm::vec3(0.35f), 0.4f, 6);
        BouncePen();
    }
    // shownMaxed_ starts at -1, which equals neither 0 nor 1, so the first Update always paints.
    if (level != shownLevel_ || int(maxed) != shownMaxed_ || (levelUpUntil_ >= 0 && now >= levelUpUntil_) ||
        shownTexts_ != dn::Strings::Version()) {
        // Cleared before Show, which would otherwise write the change text again; the condition
        // above would then stay true on every frame.
        if (levelUpUntil_ >= 0 && now >= levelUpUntil_) {
            levelUpUntil_ = -1.0;
            levelUpHold_.Release();
        }
        Show(maxed, level);
    }
}

std::string UpgradeCard::Change(int from, int to) const {
    // IncomeAt takes an index, one below the level: going from level 3 to 4 compares entries 2 and
    // 3.
    if (index_ == &GameData::IncomeIndex) {
        const GameData& data = GameData::Shared();
        std::string change = "$";
        change.append(dn::FormatGeneral(data.IncomeAt(from - 1))).append(kArrow).append("$");
        return change.append(dn::FormatGeneral(data.IncomeAt(to - 1)));
    }
    return dn::Strings::Format("upgrade.levelChange", {std::to_string(from), std::to_string(to)});
}

void UpgradeCard::Show(bool maxed, int level) {
    shownLevel_ = level;
    shownMaxed_ = maxed;
    shownTexts_ = dn::Strings::Version();
    // Only the alpha goes to 0, so the coin's object stays as the panel left it.
    if (dn::Image* c = coin.Get()) c->color = maxed ? glm::vec4(glm::vec3(coinColor_), 0.f) : coinColor_;
    if (dn::Text* p = price.Get()) {
        p->color = maxed ? kGold : priceColor_;
        p->alignment = maxed ? dn::Text::kCenter : priceAlignment_;
        if (auto* rect = p->gameObject().GetComponent<dn::RectTransform>()) {
            // The x offset goes to 0 along with the wider rectangle and centred text; height and y
            // stay as in the content.
            rect->anchoredPosition = maxed ? glm::vec2(0.f, pricePosition_.y) : pricePosition_;
            rect->sizeDelta = maxed ? glm::vec2(kCardWidth, priceSize_.y) : priceSize_;
        }
    }
    if (dn::Image* c = card.Get()) {
        c->outlineColor = maxed ? kGold : cardOutline_;
        c->outlineWidth = maxed ? 6.f : cardOutlineWidth_;
        // A finished upgrade cannot be pressed either, but it is not one the player cannot afford: it keeps
        // its full colour.
        if (auto* b = c->gameObject().GetComponent<dn::Button>())
            b->colors.disabled = maxed ? b->colors.normal : cardDisabled_;
    }
    if (dn::Text* h = hint.Get())
        h->Show(levelUpUntil_ >= 0 ? levelUpText_
                                   : dn::Strings::Format(maxed ? "upgrade.levelTop" : "upgrade.level",
                                                         {std::to_string(level)}));
}

}  // namespace deepnib
