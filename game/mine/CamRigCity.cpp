#include "game/mine/CamRigCity.h"

#include "game/core/EventManager.h"
#include "game/mine/GameManager.h"
#include "platform/World.h"

namespace deepnib {

void CamRigCity::Awake() {
    manager = world().FindObjectOfType<GameManager>();
}

}  // namespace deepnib
