#pragma once
// Registers the mine's components (run controller, input, digger, stamina, cameras, pieces, blocks,
// treasure, loot bar, depth meter) with the content loader's registry. Call once at start-up; tests call it
// before loading content.
#include "platform/ComponentRegistry.h"

namespace deepnib {

void RegisterMineComponents(dn::ComponentRegistry& registry);

}  // namespace deepnib
