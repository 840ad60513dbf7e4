#pragma once
// The one owner of state that lives for the whole process rather than in a World: overrides and modes a
// run or a test sets (the date, the network, the ad network, the store review, the service address), sinks
// (log, trace), the shared record and the event bus, and the caches of a scene's single components. Each
// module that holds such state registers, once, how to put it back as a fresh launch has it; ResetAll()
// does every one, so the app and every test fixture start from the same place and none can be forgotten.
// Not reset: the handle generation counter (it must only ever grow) and the current World (owned by the
// Worlds themselves). Main thread only.
#include <string>
#include <vector>

namespace dn {

class ProcessState {
  public:
    using Reset = void (*)();
    // Registers `reset` under `name`; a second registration of a name changes nothing. Returns true, so it
    // can initialise a static in the module that owns the state.
    static bool Register(const char* name, Reset reset);
    // Runs every registered reset, in the order they were registered.
    static void ResetAll();
    // The registered names, in order.
    static std::vector<std::string> Names();
};

}  // namespace dn
