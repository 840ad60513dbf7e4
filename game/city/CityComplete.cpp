/*
 * Shows the city's closing card through two entry points that both end in Open. Start opens it at
 * once when the city is already finished and its seen key is still 0, while OnUnlockBuild waits
 * OpenDelay first. Continue shrinks the card and writes the key. The flag showing_ links them: it
 * stops a second opening and makes Continue ignore a card that is not up.
 */
#include "game/city/CityComplete.h"

#include <algorithm>

#include "game/mine/GameManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace deepnib {

namespace {
constexpr float kScaleSeconds = 0.45f;

// City numbers start at 1, list indexes at 0. With three entries city 1 reads index 0 and city 5
// is held to index 2. The empty list is ruled out first because the clamp's upper bound would then
// be -1, below its lower one.
const std::string* ForCity(const std::vector<std::string>& entries, int city) {
    if (entries.empty()) return nullptr;
    return &entries[size_t(std::clamp(city - 1, 0, int(entries.size()) - 1))];
}
}  // namespace

void CityComplete::Awake() {
    if (GameManager* run = FindObjectOfType<GameManager>()) data = run->data;
}

void CityComplete::Start() {
    if (CityFinished() && prefs().GetInt(SeenKey()) == 0) Open();
}

bool CityComplete::CityFinished() const {
    const Levels* level = data->CurrentLevel();
    // all_of is true for an empty list, so a level without sites would otherwise count as
    // finished.
    if (!level || level->BuildingPurchased.empty()) return false;
    return std::all_of(level->BuildingPurchased.begin(), level->BuildingPurchased.end(),
                       [](bool purchased) { return purchased; });
}

void CityComplete::OnUnlockBuild() {
    if (showing_ || !CityFinished()) return;
    // Set before the wait, so another unlock event during the delay cannot start a second
    // coroutine.
    showing_ = true;
    StartCoroutine(OpenAfterDelay());
}

dn::Routine CityComplete::OpenAfterDelay() {
    co_await dn::WaitForSeconds(OpenDelay);
    Open();
}

void CityComplete::Open() {
    // Start gets here without OnUnlockBuild; without the flag Continue would ignore the button.
    showing_ = true;
    const int city = data->UpdateLevelCount;
    const auto fill = [city](const dn::Ref<dn::Text>& label, const std::vector<std::string>& entries) {
        dn::Text* text = label.Get();
        const std::string* entry = ForCity(entries, city);
        if (text && entry) text->ShowKey(*entry);
    };
    fill(Title, Titles);
    fill(Body, Bodies);
    fill(ButtonLabel, ButtonLabels);
    if (Titles.empty() || Bodies.empty())
        DN_WARN("CityComplete: the card of city %d has no %s to show", city,
                Titles.empty() ? "title" : "text");
    dn::TweenOptions pop;
    pop.ease = dn::Ease::Spring;
    dn::ScaleTo(gameObject(), glm::vec3(1.f), kScaleSeconds, std::move(pop));
}

void CityComplete::Continue() {
    if (!showing_) return;
    showing_ = false;
    prefs().SetInt(SeenKey(), 1);
    dn::ScaleTo(gameObject(), glm::vec3(0.f), kScaleSeconds * 0.5f);
}

// The key follows the record's current city, for example "CityComplete2", so Continue has to run
// before UpdateLevelCount moves on.
std::string CityComplete::SeenKey() const {
    return "CityComplete" + std::to_string(data->UpdateLevelCount);
}

}  // namespace deepnib
