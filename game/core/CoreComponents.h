#pragma once
// Registers the game core's components with the content loader's registry. Called once at start-up (and by
// tests); registering again replaces the earlier registration.
#include "platform/ComponentRegistry.h"

namespace deepnib {

void RegisterCoreComponents(dn::ComponentRegistry& registry);

}  // namespace deepnib
