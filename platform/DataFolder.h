#pragma once
// The app's persistent data folder, where the save file and the key/value store live.
// Needs: SDL2 (SDL_GetPrefPath only; SDL_Init is not required).

#include <string>

namespace dn {

// SDL's pref path for Brisvale/Deepnib (which SDL creates), else $HOME/.local/share/Deepnib; in a browser,
// /data, where the page mounts its IndexedDB store. No trailing '/'.
std::string DefaultDataFolder();
// Creates path and its parents. True when a folder is there afterwards; otherwise logs why and returns false.
bool EnsureFolder(const std::string& path);
// Renames an unusable file to <path>.corrupt-<UTC time> (with -2, -3... when that name is taken), so what
// the player had is kept, never overwritten. False with `error` set when it cannot be moved.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error);

}  // namespace dn
