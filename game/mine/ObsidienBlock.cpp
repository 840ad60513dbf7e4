/*
 * Raises OnCrash before it sets the flag, so a handler that runs during the broadcast still reads
 * the flag's earlier value.
 */
#include "game/mine/ObsidienBlock.h"

#include "game/core/EventManager.h"

namespace deepnib {

void ObsidienBlock::OnTriggerEnter(dn::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    EventManager::Broadcast(GameEvent::OnCrash);
    data->_isTouchedTheMagma = true;
}

}  // namespace deepnib
