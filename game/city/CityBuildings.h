#pragma once
// One building site of the city. While the car stands in the site's trigger, 1.5 s after it drove in, the
// site's purchase boxes take material from the stock, one piece per box per physics step. A site whose boxes
// are full is finished: it pays 250 x (site + 1), shows a "$" label, raises OnUnlockBuild, reports a level
// to the kit, celebrates, asks once for a store review and removes its root object. While the car stands on
// the site, the HUD's site hint shows what its boxes still need and what the stock holds.
//
// Progress shows in two ways: in the first city the pieces under buildingParent are switched on in
// proportion to the material delivered; in later cities RisingPlane rises to BuildingHeight.
//
// Timers: the progress tick every 0.1 s and SaveData every 0.2 s, from start; StartFlowOnOff once, 1.5 s
// after the car drove in.
#include <vector>

#include "game/core/GameData.h"
#include "game/hud/SiteHint.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

enum class BuildingEnum : int {
    Building1 = 0,
    Building2,
    Building3,
    Building4,
    Building5,
    Building6,
    Building7,
    Building8,
    Building9,
    Building10,
    Building11,
    Building12,
    Building13,
};

enum class BuildingSide : int { RightSide = 0, LeftSide = 1 };

class CityBuildings : public dn::Component {
  public:
    dn::Ref<GameManager> manager;
    GameData* data = &GameData::Shared();
    BuildingEnum buildingEnum = BuildingEnum::Building1;
    BuildingSide buildingSide = BuildingSide::RightSide;
    dn::ObjectRef PenTruck;     // the car, found when created
    dn::ObjectRef RisingPlane;  // rises in later cities; what the purchase camera follows there
    float BuildingHeight = 0.f;
    int TotalBuildingCount = 0;      // scene value plus every box's DefaultCount, summed at start
    int CollectedBuildingCount = 0;  // the working sum of one tick
    int BuildingValue = 0;           // 250 x (buildingEnum + 1), set at start
    dn::ObjectRef buildingParent;    // first city: the parent of the building's pieces
    std::vector<dn::ObjectRef> RequirementsPanel;  // the purchase boxes, in the order of the saved counts
    std::vector<dn::ObjectRef> BuildingPieces;     // first city: the pieces in the order they appear
    bool startFlow = false;

    void Awake() override;  // manager, data, PenTruck
    void Start() override;  // restores the counts, values, ticks

    // Sets CollectedBuildingCount and each box's CurrentCount from `count` (a box without an entry keeps
    // its count).
    void GetData(int collected, const std::vector<int>& count);
    // Writes each box's CurrentCount into `count` where the list has an entry for it.
    void SetData(int collected, std::vector<int>& count) const;
    void SaveData();  // SetData into the current city's saved counts of this site; nothing when absent
    void StartFlowOnOff();
    void BuildingUpdateLaunchVersion();
    void BuildingUpdateBigUpdateVersion();

    void OnTriggerEnter(dn::GameObject& other) override;
    void OnTriggerStay(dn::GameObject& other) override;
    void OnTriggerExit(dn::GameObject& other) override;

    // The side as the building events send it: "RightSide" or "LeftSide".
    const char* SideText() const;

  private:
    int SumOfBoxes() const;
    // What each open box still needs and what the stock holds of its material, in box order.
    std::vector<SiteHint::Need> OpenNeeds() const;
    void ShowNeeds();  // on the HUD's site hint, while the car stands here
    bool carInside_ = false;
    void Completion();
    void EndOfTick();
    void SpawnValueLabel();
};

// The editor's button that switches a building's pieces all on or all off; not used while the game runs.
class BuildingMain : public dn::Component {
  public:
    void ChildOnOff();  // first child active: all children off; otherwise all on
};

}  // namespace deepnib
