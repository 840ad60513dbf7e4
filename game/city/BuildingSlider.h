#pragma once
// The city's progress bar: one step per finished building of this city. When the last one is finished in
// the first or second city it pops up the next-city button. NextCity moves the player on: in the first
// city it needs the next city's price in money, or a rewarded ad watched to the end.
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class BuildingSlider : public dn::Component {
  public:
    dn::Ref<GameManager> manager;
    GameData* data = &GameData::Shared();
    dn::Ref<dn::Image> SliderImage;  // the image on this object
    float CityBuildingCount = 1.f;
    float UnlockedBuildingCount = 0.f;
    dn::ObjectRef NextCityButton;

    // Counts the finished buildings of the record and tweens the bar; with every site of the first or second
    // city built (a relaunch after the last one), pops up the next-city button at once.
    void Awake() override;

    void SetImageFillAmount();  // tweens the fill to the finished share over 1.5 s
    void OnUnlockBuild();
    void NextCity();

  private:
    bool EveryBuildingDone() const;  // in the first or second city
    void PopNextCityButton();
    void AdvanceCity();

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&BuildingSlider::OnUnlockBuild> unlockBuildListener{this, GameEvent::OnUnlockBuild};
};

}  // namespace deepnib
