#pragma once
// Where the game's content (scenes, templates, configuration, sounds, icons) is found at start, so a built
// binary can be moved, installed or packaged.
#include <string>

namespace deepnib {

struct ContentFolder {
    std::string path;  // empty when no candidate holds content
    std::string from;  // which rule chose it, for --verbose: "--content-dir", "DEEPNIB_CONTENT", ...
};

// The first of, in order: `option` (--content-dir, taken as given); the DEEPNIB_CONTENT environment
// variable; <folder of the executable>/../share/deepnib; `sourceTree` (the source checkout a build folder was
// made from). A candidate other than the option counts only if it holds scenes/Boot.json. With nothing
// found, `path` is empty and `from` lists the places looked at.
ContentFolder FindContentFolder(const std::string& option, const std::string& sourceTree);

// The running executable's own path (/proc/self/exe), empty when the system does not say.
std::string ExecutablePath();

}  // namespace deepnib
