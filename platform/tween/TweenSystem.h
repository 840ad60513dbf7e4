#pragma once
// Runs the World's tweens: one TweenManager, advanced once per frame (in the systems' Update, after timers
// and routines) with the frame's scaled and unscaled deltas, so scaled tweens stand still at time scale 0.
// Tweens keyed to an object (TweenOptions::targetKey = its handle key) die when it is destroyed.
// The app adds one to the World; scene code reaches it through World::GetSystem<TweenSystem>() or the
// helpers of Tweens.h.
#include "platform/WorldSystem.h"
#include "platform/tween/TweenManager.h"

namespace dn {

class TweenSystem : public WorldSystem {
  public:
    TweenManager& manager() { return manager_; }
    const TweenManager& manager() const { return manager_; }

    void Update(World& world) override;
    void OnObjectDestroyed(World& world, GameObject& object) override;  // KillAll(object's handle key)

  private:
    TweenManager manager_;
};

}  // namespace dn
