/*
 * Spawns one copy of the configured pattern at this object's position, or just logs a warning when
 * none is set.
 */
#include "game/mine/EndlessSpawn.h"

#include "platform/Log.h"

namespace deepnib {

void EndlessSpawn::SpawnNewPattern() {
    if (CubePattern.empty()) {
        DN_WARN("EndlessSpawn on \"%s\" has no CubePattern to add", gameObject().name().c_str());
        return;
    }
    Instantiate(CubePattern, transform().position(), dn::kNoRotation);
}

}  // namespace deepnib
