#pragma once
// The run controller of a city scene. It loads the state record, fixes the city stage from the scene's
// name, shows the current pen, removes the blocks dug out in earlier sessions, and keeps the run state that
// the input, the digger, the stamina parts and the HUD share: whether a run is going, the digger's speed,
// the tap cooldown and the heat. One per scene, reached through GameManager::Instance().
//
// Timers: SpeedCooldown every 0.05 s, SaveData every 0.5 s, CityButtonCheck every 0.1 s, from creation;
// PositionUpdate once, 0.7 s after start.
#include <string>
#include <vector>

#include "game/core/EventManager.h"
#include "game/core/EventValue.h"
#include "game/core/GameData.h"
#include "platform/InstanceManager.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager : public dn::InstanceManager<GameManager> {
  public:
    GameData* data = &GameData::Shared();
    dn::ObjectRef CurrentPen;  // the pen shown now; set by CurrentPenUpdate
    dn::ObjectRef TutorialArrow1;
    dn::ObjectRef TutorialArrow2;
    std::vector<dn::TemplateRef> PiecesBox;  // block patterns, indexed by a placeholder's CubeIndex
    int VibrationCount = 0;                  // material units delivered to purchase boxes
    // Seconds until the HUD shows the tap hand: back to kClickHandDelay at each counted tap and while out of
    // the mine, run down by the HUD.
    static constexpr float kClickHandDelay = 10.f;
    float ClickHandCooldown = kClickHandDelay;
    float LevelIncomeMultiplier = 1.f;         // the city stage, as the income factor of a piece
    std::vector<dn::ObjectRef> allPens;        // in upgrade order: index = PenIndex
    std::vector<dn::ObjectRef> allBlocks;      // every placeholder whose name DestroyedBlocks may hold
    std::vector<dn::ObjectRef> passiveBlocks;  // placeholders replaced by a pattern since the scene loaded
    std::vector<dn::ObjectRef> addedPieces;    // patterns spawned since the scene loaded
    std::vector<float> SmokeLifetime;          // per pen group
    std::vector<float> FireLifetime;           // per pen group
    std::vector<std::string> SpriteList;       // one icon per material kind

    // The run's state. Only the run controller changes it: from its own handlers of OnStart, OnCrash and
    // OnPowerUp, its timers, and the requests below. The others read it here.
    bool GameReadyToStart() const { return gameReadyToStart; }  // true from 0.7 s after start
    bool GameStarted() const { return gameStarted; }            // a run is going
    bool PlayerAvailable() const { return playerAvailable; }    // false while the crash sequence runs
    float speed() const { return speed_; }                      // 3 .. 17 while a run is going
    float DragCooldown() const { return dragCooldown; }  // 1 after each counted tap, falling by 4 per second
    bool isDragging() const { return dragging; }         // DragCooldown is above 0: the digger heats
    float CrashAmount() const { return crashAmount; }    // the heat
    void SetCrashAmount(float value);                    // stores 0 for a value below 0

    // A tap that drives the digger: DragCooldown back to 1, `speedGain` more speed, the tap hand's wait anew.
    void CountTap(float speedGain);
    // The crash sequence takes the digger away, and gives it back once it is home at full size.
    void DiggerAway();
    void DiggerBack();

    // The pen group of a pen index: penIndex / (penCount / 4), 0 with fewer than 4 pens.
    static int PenGroupOf(int penIndex, int penCount);
    int PenCount() const { return int(allPens.size()); }

    void Awake() override;   // record, stage, pen, timers, dug-out blocks
    void Start() override;   // PositionUpdate in 0.7 s; the kit's interstitial interval
    void Update() override;  // speed clamp, tap cooldown, connectivity check
    void OnDestroy() override;

    void PositionUpdate();   // a run may start from now on
    void SpeedCooldown();    // -0.4 while a run is going
    void SaveData();         // writes the record
    void CityButtonCheck();  // "CityButtonActive" = 1 once MinesAmount[0] exceeds 120
    // Shows exactly the pen at PenIndex, makes it CurrentPen, then raises OnPenPropertiesUpdate.
    void CurrentPenUpdate();
    // Destroys the patterns spawned and brings back the placeholders they replaced; for scene bindings.
    void GroundBoxControl();

    void OnStart();
    void OnPowerUp();
    void OnCrash();
    void OnFoundTreasure(const EventValue& value);  // the treasure's money, a float

  private:
    friend struct RunStatePeer;  // tests set a run state up directly
    bool gameReadyToStart = false;
    bool gameStarted = false;
    bool playerAvailable = true;
    bool dragging = false;
    float speed_ = 0.f;
    float dragCooldown = 0.f;
    float crashAmount = 0.f;

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&GameManager::OnStart> startListener{this, GameEvent::OnStart};
    EventSubscription<&GameManager::OnPowerUp> powerUpListener{this, GameEvent::OnPowerUp};
    EventSubscription<&GameManager::OnCrash> crashListener{this, GameEvent::OnCrash};
    EventSubscription<&GameManager::OnFoundTreasure> foundTreasureListener{this, GameEvent::OnFoundTreasure};
};

}  // namespace deepnib
