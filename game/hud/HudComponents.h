#pragma once
// Registers the HUD's components, their content fields and their bindable button methods with the content
// loader's registry. Called once at start-up (and by tests); registering again replaces the entries.
#include "platform/ComponentRegistry.h"

namespace deepnib {

void RegisterHudComponents(dn::ComponentRegistry& registry);

}  // namespace deepnib
