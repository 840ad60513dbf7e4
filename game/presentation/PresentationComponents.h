#pragma once
// Registers the presentation components (sound cues) with the content loader's registry. Call once at
// start-up; tests call it before loading content.
#include "platform/ComponentRegistry.h"

namespace deepnib {

void RegisterPresentationComponents(dn::ComponentRegistry& registry);

}  // namespace deepnib
