#pragma once
// A purchase box of a building site: asks for DefaultCount pieces of one material (BoxIndex, an index into
// the stock MinesAmount). Its first child is the count label, its second the material icon, its third an
// indicator that is red without stock of the material, green with some, and gone once the box is full. The
// label shows only while the car is within `labelRange` of the box's site (its parent): seen from the mine
// or from above, every site's numbers at once are too small to read and crowd each other.
//
// Timers: OnOffCheck every 0.1 s from start. The label is refreshed every frame.
#include <climits>
#include <vector>

#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class RequiredBox : public dn::Component {
  public:
    dn::Ref<GameManager> manager;
    int DefaultCount = 0;
    int CurrentCount = 0;
    int BoxIndex = 0;                 // the material kind
    dn::Ref<dn::TextMesh> CountText;  // child 0
    dn::ObjectRef OnOffSphere;        // child 2
    dn::ObjectRef car;                // the city's car, found when created
    float labelRange = 5.5f;          // metres on the ground, from the site's centre

    bool Full() const { return CurrentCount >= DefaultCount; }

    void Awake() override;   // manager, label, indicator
    void Start() override;   // the labels by the car's distance; OnOffCheck every 0.1 s
    void Update() override;  // CountTextUpdate

    // Moves one piece from the stock into the box unless the stock is empty or the box full; shows a flying
    // piece (one in five) and now and then the flow sound and a 7 ms pulse.
    void PurchaseProcess(dn::GameObject* car, const std::vector<dn::ObjectRef>& pieces,
                         dn::GameObject* risingPlane);
    void CountTextUpdate();  // "FULL" in green, or the pieces still needed
    void OnOffCheck();

  private:
    void ShowLabelNearTheCar();
    int shownRemaining_ = INT_MIN;  // what the label reads now; it is only rewritten when that changes
};

}  // namespace deepnib
