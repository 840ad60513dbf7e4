#pragma once
// The digger: the object tagged "Player" that carries the pens. While a run goes in the mine view it moves
// down and spins at the run's speed times the speed ladder; its pens' trigger volumes break the pieces they
// touch, swap placeholder cubes for block patterns and set off the endless spawners. It plays the crash
// sequence and glides home after a power-up or when the city view opens. Its pens' colliders belong to the
// Rigidbody on this object, so their contacts reach it.
#include <vector>

#include <glm/glm.hpp>

#include "game/core/EventManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;

class PlayerController : public dn::Component {
  public:
    std::vector<dn::ObjectRef> CollisionPieces;  // pieces touched that still exist, no duplicates
    glm::vec3 previousPosition{0.f};             // the start, taken when created
    float resistanceMultiplier = 1.f;            // of the last piece touched; 0 reads as 1
    int speed1 = 12;                             // piece-count thresholds of the speed ladder
    int speed2 = 16;
    int speed3 = 20;
    int speed4 = 24;
    int speed5 = 28;
    int speed6 = 32;
    int speed7 = 36;
    dn::TemplateRef explodePen;  // the explosion of a crash
    int DigCountRatio = 0;       // contact counter 0, 1, 2, 3, 4, 0, ...

    void Awake() override;   // 60 fps, the run controller, the start position
    void Update() override;  // motion, then list upkeep
    void OnTriggerEnter(dn::GameObject& other) override;

    // 15 in open ground (8 or fewer pieces touched), then the resistance times a factor that falls in bands
    // as the count passes speed1 .. speed7.
    float SpeedMultiplier() const;
    void CollisionWithPieces(dn::GameObject* piece);  // adds it unless already listed
    float DepthDistance() const;                      // straight-line distance to the start

    void OnPowerUp();  // glides home at 15 units per second
    // Vanish, explode, wait 2 s, fly home in 1 s, grow back; ready after 3 s. A crash while an earlier
    // crash's sequence runs grows back to the size the pen had before the first, not to its shrunken size.
    void OnCrash();
    // The explosion's "Shards" children named after a part of the pen's "Look" ("Body2" after "Body") take
    // that part's look, so the pen bursts into pieces of itself.
    static void TakePenLook(dn::GameObject& explosion, const dn::GameObject* pen);
    void OnCityView();  // glides home in 2 s

  private:
    void DigPiece(dn::GameObject& piece);
    void ReplaceCube(dn::GameObject& cube);
    void SpawnBelow(dn::GameObject& trigger);

    dn::Ref<GameManager> manager;
    int crashesRunning_ = 0;     // crash sequences not yet grown back
    glm::vec3 crashScale_{1.f};  // the size to grow back to, taken by the first of them

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&PlayerController::OnPowerUp> powerUpListener{this, GameEvent::OnPowerUp};
    EventSubscription<&PlayerController::OnCrash> crashListener{this, GameEvent::OnCrash};
    EventSubscription<&PlayerController::OnCityView> cityViewListener{this, GameEvent::OnCityView};
};

}  // namespace deepnib
