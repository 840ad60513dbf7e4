#pragma once
// Registers the city's components (building sites, purchase boxes, the new zone, the car and its sound, the
// progress bar) with the content loader's registry. Call once at start-up; tests call it before loading
// content.
#include "platform/ComponentRegistry.h"

namespace deepnib {

void RegisterCityComponents(dn::ComponentRegistry& registry);

}  // namespace deepnib
