/*
 * Looks up the scene's run controller once, when the component wakes.
 */
#include "game/mine/CamRigCity.h"

#include "game/core/EventManager.h"
#include "game/mine/GameManager.h"

namespace deepnib {

void CamRigCity::Awake() {
    manager = FindObjectOfType<GameManager>();
}

}  // namespace deepnib
