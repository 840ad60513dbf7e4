#pragma once
// The game's whole component list, as the app registers it: what tests and tools build worlds with too, so
// no copy of the list can drift from the game's.

namespace deepnib {

// Registers every component class the content may name. Safe to call more than once.
void RegisterAllComponents();

}  // namespace deepnib
