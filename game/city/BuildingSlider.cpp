/*
 * Keeps the bar's count of finished buildings and turns the last one into a move to the next city.
 * Awake builds the count from the purchased flags in the record, and after that each OnUnlockBuild
 * event adds one, so a flag and its event must go together. Both paths end in the same check,
 * which pops the button. NextCity then settles money or an ad before AdvanceCity changes the
 * record, saves it and loads the scene.
 */
#include "game/city/BuildingSlider.h"

#include "game/core/EventManager.h"
#include "game/core/SaveManager.h"
#include "game/hud/UIManager.h"
#include "game/mine/GameManager.h"
#include "platform/KeyValueStore.h"
#include "platform/MathUtil.h"
#include "platform/World.h"
#include "platform/tween/ScalePulse.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "services/AdBreak.h"
#include "services/AdsManager.h"
#include "services/BVManager.h"

namespace deepnib {

namespace {
constexpr float kFillTime = 1.5f;
constexpr float kPulse = 0.2f;  // the punch goes towards 1.2 times the scale
constexpr float kPulseTime = 1.2f;
constexpr float kButtonScale = 0.65f;
constexpr float kButtonTime = 0.4f;
constexpr int kFirstCityBuildIndex = 1;
}  // namespace

void BuildingSlider::Awake() {
    manager = FindObjectOfType<GameManager>();
    if (GameManager* run = manager.Get()) data = run->data;
    SliderImage = gameObject().GetComponent<dn::Image>();
    if (const Levels* level = data->CurrentLevel())
        for (bool purchased : level->BuildingPurchased)
            if (purchased) UnlockedBuildingCount += 1.f;
    SetImageFillAmount();
    // A player who left with every site built comes back to the button that leads on.
    if (EveryBuildingDone()) PopNextCityButton();
}

// Both counts are floats that hold whole numbers, so the equality is exact: 4 finished of 4
// passes, 3 of 4 does not.
bool BuildingSlider::EveryBuildingDone() const {
    return UnlockedBuildingCount == CityBuildingCount && data->UpdateLevelCount < 3;
}

void BuildingSlider::SetImageFillAmount() {
    dn::Image* image = SliderImage.Get();
    if (!image) return;
    // The tween runs on after this call, so both callbacks look the image up again and cope with
    // one that is gone. With 3 of 4 buildings finished the target is 0.75.
    const dn::Ref<dn::Image> ref(image);
    dn::FloatTo(
        gameObject(), [ref] { return ref.Get() ? ref.Get()->fillAmount : 0.f; },
        [ref](const float& v) {
            if (dn::Image* i = ref.Get()) i->fillAmount = v;
        },
        UnlockedBuildingCount / CityBuildingCount, kFillTime);
}

void BuildingSlider::OnUnlockBuild() {
    UnlockedBuildingCount += 1.f;
    SetImageFillAmount();
    if (dn::GameObject* parent = gameObject().parent())
        dn::PunchScale(*parent, transform().localScale() * kPulse, kPulseTime);
    if (EveryBuildingDone()) PopNextCityButton();
}

void BuildingSlider::PopNextCityButton() {
    dn::GameObject* button = NextCityButton.Get();
    if (!button) return;
    dn::TweenOptions pop;
    pop.ease = dn::Ease::Spring;
    const dn::ObjectRef buttonRef(button);
    // The ScalePulse is switched on only when the pop has ended, so it does not run during the
    // pop.
    pop.onComplete = [buttonRef] {
        if (dn::GameObject* b = buttonRef.Get())
            if (auto* animator = b->GetComponent<dn::ScalePulse>()) animator->SetEnabled(true);
    };
    dn::ScaleTo(*button, glm::vec3(kButtonScale), kButtonTime, std::move(pop));
}

void BuildingSlider::NextCity() {
    // Money counts only in this scene. A missing UIManager or price is treated as too little money
    // and leads to the ad; with no AdsManager the call does nothing.
    if (world().activeSceneBuildIndex() == kFirstCityBuildIndex) {
        UIManager* ui = UIManager::Instance();
        const int* price = ui ? ui->NextCityPrice() : nullptr;
        if (!price || data->TotalMoney() < float(*price)) {
            kit::AdsManager* ads =
                kit::BVManager::instance ? kit::BVManager::instance->adsManager.Get() : nullptr;
            if (!ads) return;
            // The ad's answer comes through a callback, by which time this component may be gone,
            // hence the Ref.
            const dn::Ref<BuildingSlider> self(this);
            ads->ShowRewarded([self](bool earned) {
                if (BuildingSlider* slider = self.Get(); slider && earned) slider->AdvanceCity();
            });
            return;
        }
    }
    kit::AdBreak::AtPause();
    AdvanceCity();
}

void BuildingSlider::AdvanceCity() {
    // The count goes up first because the scene is chosen by the new value: from 1 it becomes 2
    // and LevelUpdate2 loads. Saving comes before the load, so the record already names the new
    // city.
    data->UpdateLevelCount = dn::SaturatingAdd(data->UpdateLevelCount, 1);
    data->NextCityReset();
    SaveManager::SaveData(*data);
    if (data->UpdateLevelCount == 2) {
        prefs().SetInt("ReviewShown", 0);
        kit::BVManager::AddCustomEvent(2, 1);
        world().LoadScene("LevelUpdate2");
    } else if (data->UpdateLevelCount == 3) {
        kit::BVManager::AddCustomEvent(3, 1);
        world().LoadScene("LevelUpdate3");
    }
}

}  // namespace deepnib
