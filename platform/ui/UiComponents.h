#pragma once
// Content registration of the interface components: Canvas, RectTransform, Image, Text, Button, ShineEffect.
#include "platform/ComponentRegistry.h"

namespace dn {

// Registers every interface component and its fields under its class name. Call once at start-up (tests
// call it before loading content); registering again replaces the entries with equal ones.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace dn
