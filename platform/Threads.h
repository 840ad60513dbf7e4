#pragma once
// Whether this build can start threads. The web page is built without shared memory (which would need
// special server headers), so it has only the page's own thread: work that goes to a thread elsewhere runs
// in line there.
namespace dn {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

// Makes the calling thread yield to the others whenever both want the processor: for background work (the
// save writer) that must never delay a frame, yet still runs when the game keeps every core busy. Nothing
// where the system has no such setting.
void LowerThisThreadsPriority();

}  // namespace dn
