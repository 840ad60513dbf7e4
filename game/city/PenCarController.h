#pragma once
// The city car. It drives with the floating stick while the stick's panel and background are both active
// (only in the city, only while a finger or the keys hold it), inside x in [-125, 113] and z in [4, 70], or
// [4, 102] once the new zone is paid. It shows the pieces that flow to a building, switches the outlines of
// the city on and off with the view, and takes the player back to the mine from the mine area.
#include <vector>

#include "game/core/EventManager.h"
#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class PenCarController : public dn::Component {
  public:
    dn::Ref<GameManager> manager;
    dn::Ref<dn::FloatingJoystick> floatingStick;
    dn::ObjectRef joystickPanel;    // the stick's touch area; active only in the city
    dn::ObjectRef joystcikBg;       // the stick's background; active only while held
    int speed = 0;                  // world units per second at full deflection
    dn::ObjectRef pieceSpawnPoint;  // where flying pieces and money start
    std::vector<dn::ObjectRef> outlineObjects;
    std::vector<dn::TemplateRef> pieces;  // material pieces, one picked at random per flying piece

    static constexpr float kMinX = -125.f, kMaxX = 113.f, kMinZ = 4.f, kMaxZ = 70.f, kMaxZWide = 102.f;

    void Awake() override;
    void Update() override;  // driving, and noting when the car is clear of the mine area

    void PieceFlow(dn::GameObject& target);  // one transfer in five shows a piece jumping to the target
    void MineView();                         // raises OnMineView
    void OnCityView();
    void OnMineView();
    void OnOutline();
    void OffOutline();
    void OnTriggerEnter(dn::GameObject& other) override;  // the mine area

  private:
    void SetOutlines(bool on);
    // True once no turn of the car could touch the mine area it last drove into.
    bool ClearOfMineArea() const;
    // A visit to the mine area counts once. The car then waits on it; turning there moves its box out of
    // the trigger and back in, and the area's pulse scales the trigger too, so the next visit counts only
    // after the car has driven clear of it.
    dn::ObjectRef mineArea_;
    bool mineAreaClear_ = true;

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&PenCarController::OnCityView> cityViewListener{this, GameEvent::OnCityView};
    EventSubscription<&PenCarController::OnMineView> mineViewListener{this, GameEvent::OnMineView};
};

// Plays the car's engine sound while the city is on screen.
class TruckSound : public dn::Component {
  public:
    void Start() override;  // SoundCheck every 0.5 s
    void SoundCheck();      // the object's audio source on outside the mine, off in it
};

}  // namespace deepnib
