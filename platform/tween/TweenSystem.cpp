/*
 * Forwards the World's frame deltas and object destructions to the one TweenManager it owns.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/World.h"

namespace dn {

void TweenSystem::Update(World& world) {
    manager_.Update(world.time().deltaTime, world.time().unscaledDeltaTime);
}

void TweenSystem::OnObjectDestroyed(World&, GameObject& object) {
    manager_.KillAll(object.handle().Key());
}

}  // namespace dn
