#pragma once

#include "platform/Fwd.h"
// Content registration of the publisher kit's components and of the game's ad break and review prompt.
namespace kit {

// Registers every kit component with its fields and bindable methods under its class name. Call once at
// start-up, before the kit root is created (tests call it before loading content); registering again
// replaces the entries with equal ones.
void RegisterServiceComponents(dn::ComponentRegistry& registry);

}  // namespace kit
