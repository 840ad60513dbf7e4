#pragma once
// The windowed game: a real window, touch and mouse, sound, and the renderer filming the scene.
#include <vector>

#include "app/core/AppOptions.h"
#include "app/core/Script.h"

namespace deepnib {

// What RunWindow returns when no window or GL context could be made at all.
inline constexpr int kNoWindowExitCode = 3;

// Runs until the window closes (or the script ends). Returns the process exit code.
int RunWindow(const AppOptions& options, const std::vector<ScriptCommand>* script);

}  // namespace deepnib
