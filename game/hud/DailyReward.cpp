/*
 * Runs a sequence of daily gifts whose progress lives in the record behind data. Awake works out
 * from the stored date whether a gift may be taken today and sets up the buttons and the money
 * multiplier. GetGift stores the new date, grants the gift at RewardedIndex, plays the payoff and
 * only then moves the index on. PanelOpen decides separately whether the panel shows itself.
 */
#include "game/hud/DailyReward.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "game/core/EventManager.h"
#include "game/hud/CoinFlight.h"
#include "game/mine/GameManager.h"
#include "platform/LocalDate.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/media/AudioSource.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace deepnib {

namespace {

constexpr float kOpenDelay = 1.5f;
constexpr float kScaleSeconds = 0.2f;
constexpr glm::vec4 kTakenColor{1.f, 0.55f, 0.f, 1.f};
constexpr glm::vec4 kNextColor{0.f, 1.f, 0.f, 1.f};

// The gifts of the sequence, by RewardedIndex at the moment the gift is taken.
constexpr float kFirstGiftMoney = 100.f;
constexpr float kFifthGiftMoney = 5000.f;
// The seventh gift puts the pen here before the power-up moves it one further.
constexpr int kSeventhGiftPen = 3;

}  // namespace

void DailyReward::Awake() {
    manager = GameManager::Instance();
    if (GameManager* run = manager.Get())
        data = run->data;
    else
        DN_WARN("DailyReward on \"%s\": the scene has no GameManager; using the shared record",
                gameObject().name().c_str());
    // The order matters: data must be chosen first, and DateControl sets _canUserGetGift, which
    // the button check reads.
    DateControl();
    RewardedButtonActiveCheck();
    ButtonColorCheck();
    x2x4RewardCheck();
}

void DailyReward::DateControl() {
    const dn::LocalDate today = dn::Today();
    // All three parts must match for the gift to count as taken: one taken on 14 March blocks 14
    // March of that year, but not 14 April.
    _canUserGetGift = !(data->lastGiftDay == today.day && data->lastGiftMonth == today.month &&
                        data->lastGiftYear == today.year);
}

void DailyReward::RewardedButtonActiveCheck() {
    // Buttons stand in gift order, so at most one can be pressed: the one at RewardedIndex, and
    // only if today's gift is still open.
    for (size_t i = 0; i < RewardButtons.size(); ++i)
        if (dn::Button* button = RewardButtons[i].Get())
            button->interactable = int(i) == data->RewardedIndex && _canUserGetGift;
    // The same conditions as GetGift's guard, so the claim button goes dead once the sequence has
    // run past the last button.
    if (dn::Button* claim = claimButton.Get())
        claim->interactable =
            _canUserGetGift && data->RewardedIndex >= 0 && size_t(data->RewardedIndex) < RewardButtons.size();
}

void DailyReward::ButtonColorCheck() {
    for (size_t i = 0; i < RewardButtons.size(); ++i) {
        dn::Button* button = RewardButtons[i].Get();
        // The coloured mark is the button's second child. Buttons without one are passed over, and
        // gifts beyond the next keep the colour they have.
        dn::GameObject* mark = button ? button->gameObject().GetChild(1) : nullptr;
        dn::Image* image = mark ? mark->GetComponent<dn::Image>() : nullptr;
        if (!image) continue;
        if (int(i) < data->RewardedIndex)
            image->color = kTakenColor;
        else if (int(i) == data->RewardedIndex)
            image->color = kNextColor;
    }
}

// x2or4Reward is kept in the record, so when neither day matches it must be set back to 1, or the
// multiplier of an earlier gift would stay. If both days match, 2 wins because it is tested first.
void DailyReward::x2x4RewardCheck() {
    const int day = dn::Today().day;
    if (data->x2RewardDay == day)
        data->x2or4Reward = 2.f;
    else if (data->x4RewardDay == day)
        data->x2or4Reward = 4.f;
    else
        data->x2or4Reward = 1.f;
}

dn::Routine DailyReward::PanelOpen() {
    co_await dn::WaitForSeconds(kOpenDelay);
    // Only the day of month is compared here, unlike DateControl: a gift last taken on the same day of an
    // earlier month does not open the panel, though the gift may be taken.
    const int day = dn::Today().day;
    // lastGiftDay 0 stands for no gift yet. A last day of 14 opens the panel on the 15th; a 0
    // opens it only while GetFirstDailyReward is false.
    const bool due = (day != data->lastGiftDay && data->lastGiftDay != 0) ||
                     (data->lastGiftDay == 0 && !data->GetFirstDailyReward);
    dn::TweenOptions options;
    options.ease = dn::Ease::Spring;
    // Also runs when no gift is due, and then scales the panel to 0.
    dn::ScaleTo(gameObject(), glm::vec3(due ? 1.f : 0.f), kScaleSeconds, options);
}

void DailyReward::PanelStart() {
    StartCoroutine(PanelOpen());
}

void DailyReward::GetGift() {
    // The index check matters as much as the date: RewardedIndex grows with each gift and in the
    // end passes the last button.
    if (!_canUserGetGift || data->RewardedIndex < 0 || size_t(data->RewardedIndex) >= RewardButtons.size()) {
        DN_INFO("DailyReward: no gift to take (index %d, allowed today: %d)", data->RewardedIndex,
                int(_canUserGetGift));
        return;
    }
    data->GetFirstDailyReward = true;
    const dn::LocalDate today = dn::Today();
    data->lastGiftDay = today.day;
    data->lastGiftMonth = today.month;
    data->lastGiftYear = today.year;
    // Run after the date is stored, so _canUserGetGift turns false and the buttons go dead before
    // anything is granted. A second call the same day stops at the guard above.
    DateControl();
    RewardedButtonActiveCheck();

    switch (data->RewardedIndex) {
        case 0:
            data->SetTotalMoney(data->TotalMoney() + kFirstGiftMoney);
            break;
        case 1:
            EventManager::Broadcast(GameEvent::OnStaminaUp);
            data->StaminaIndex = dn::SaturatingAdd(data->StaminaIndex, 1);
            break;
        case 2:
            // The day is stored beside the multiplier so that x2x4RewardCheck can set 2 again when
            // the component wakes later that day. The 4x gift below works the same way.
            data->x2RewardDay = today.day;
            data->x2or4Reward = 2.f;
            break;
        case 3:
            // The pen moves on through the run controller; the size upgrade's price stays where it was.
            EventManager::Broadcast(GameEvent::OnPowerUp);
            break;
        case 4:
            data->SetTotalMoney(data->TotalMoney() + kFifthGiftMoney);
            break;
        case 5:
            data->x4RewardDay = today.day;
            data->x2or4Reward = 4.f;
            break;
        case 6:
            // At least the fourth pen, then one more; a player already past it keeps the bigger pen.
            data->SetPenIndex(std::max(data->PenIndex(), kSeventhGiftPen));
            EventManager::Broadcast(GameEvent::OnPowerUp);
            break;
        default:
            break;
    }
    ListSet(data->CollectedRewardDayBools, data->RewardedIndex, true);
    // Must come before the index moves on, because the coins start from the button of the gift
    // just taken.
    Payoff(data->RewardedIndex);
    data->RewardedIndex = dn::SaturatingAdd(data->RewardedIndex, 1);
    ExitButton();
}

// The sound does not depend on the coins: it plays even when there is no CoinFlight or no button
// to start from. giftIndex must not be negative, which GetGift has already checked.
void DailyReward::Payoff(int giftIndex) {
    if (dn::AudioSource* sound = claimSound.Get()) sound->PlayOneShot(claimClip);
    CoinFlight* flight = coins.Get();
    if (!flight) return;
    const dn::Button* button =
        size_t(giftIndex) < RewardButtons.size() ? RewardButtons[size_t(giftIndex)].Get() : nullptr;
    const auto* rect = button ? button->gameObject().GetComponent<dn::RectTransform>() : nullptr;
    if (rect) flight->Burst(rect->Center(), claimCoins);
}

// Only announces the event and changes neither the panel nor the record itself. GetGift ends here
// too, so taking a gift and leaving without one send the same event.
void DailyReward::ExitButton() {
    EventManager::Broadcast(GameEvent::OnDailyGift);
}

}  // namespace deepnib
