#pragma once
// The app's persistent data folder, where the save file, the key/value store and the analytics log live.

#include <string>

namespace dn {

// $XDG_DATA_HOME/Brisvale/Deepnib when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/Brisvale/Deepnib (an empty or relative XDG_DATA_HOME is ignored, as the XDG base
// directory rules say), created if missing; in a browser, /data, where the page mounts its IndexedDB store.
// No trailing '/'.
std::string DefaultDataFolder();
// Creates path and its parents. True when a folder is there afterwards; otherwise logs why and returns false.
bool EnsureFolder(const std::string& path);
// Renames an unusable file to <path>.corrupt-<UTC time> (with -2, -3... when that name is taken), so what
// the player had is kept, never overwritten. False with `error` set when it cannot be moved.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error);

}  // namespace dn
