#pragma once
// Writes the state record to GameData.txt in the data folder and reads it back.
//
// Saves are made durable by a writer thread (SaveWriter). A save that waits serialises the record on the
// calling thread; the periodic save only copies it, and the writer serialises the copy.
// A save never leaves a half-written file: it goes to a temporary file that is flushed and renamed over the
// old one; a temporary file left by a killed run is removed when the save is loaded. A save file that
// exists but cannot be read, is not JSON, is too large or too deeply nested (kSaveJsonLimits) is moved aside
// as GameData.txt.corrupt-<UTC time> (never overwritten), an error says so, the record keeps the values it
// had (at launch the authored ones) and a fresh file is written from them. A file that is valid JSON but
// holds some values of the wrong type is moved aside the same way, but every other field is taken, and the
// error names the dropped ones. Something that is not a file at all (a FIFO, a folder) is never opened for
// long enough to block, and is moved aside the same way. A save file that may not be read (its permissions)
// is left as it is: an error says so, and nothing is saved into that folder for the rest of the session, so
// the player's file is never written over. A save that keeps failing for one reason is
// logged once, not every time.
#include <string>

#include "game/core/GameData.h"
#include "game/core/SaveWriter.h"

namespace deepnib {

class SaveManager {
  public:
    static constexpr const char* kFileName = "GameData.txt";

    enum class LoadResult {
        Loaded,     // the file was read into the record
        Created,    // there was no file; it was written from the record
        Recovered,  // the file was unusable, in whole or in some fields, and moved aside; a fresh one was
                    // written from the record (with every field of the file that could be read)
        Held,       // the file could not be read and is kept as it is; this session saves nothing there
        NoFolder,   // there is no data folder (no World, or one without a data folder); nothing happened
    };

    // Writes the whole record and waits until it is durable; false (logged, record unchanged) when the file
    // cannot be written, or may not be (a held file). A record equal to the last one saved is not written
    // again.
    static bool SaveData(const GameData& gameData);  // into the current World's data folder
    static bool SaveData(const GameData& gameData, const std::string& folder);
    // The periodic save: copies the record and returns; the writer serialises the copy and makes it durable,
    // and the file holds the record as it was at the newest such save. Failures of earlier writes are logged
    // here (the next save tries again).
    static void SaveInBackground(const GameData& gameData);  // into the current World's data folder
    static void SaveInBackground(const GameData& gameData, const std::string& folder);
    // The periodic save of play: SaveInBackground, made once the frame is done (MakeDueSave, which the app
    // calls when each frame is drawn), so the copy falls in the frame's slack rather than inside its work,
    // and holds the record as the frame left it. `gameData` must outlive the next MakeDueSave or
    // FinishWriting; asking again before then makes one save.
    static void SaveAfterFrame(const GameData& gameData);
    static void MakeDueSave();  // the save asked for, if any; nothing to do costs a test
    // Makes the due save, then waits for every write handed over so far, logging the ones that failed.
    // Quit, the background and the end of a city scene call it, so nothing asked for is lost.
    static void FinishWriting();
    static SaveWriter& Writer();  // the process's writer

    // Reads the file into the record, or writes it when there is none.
    static LoadResult LoadData(GameData& gameData);  // from the current World's data folder
    static LoadResult LoadData(GameData& gameData, const std::string& folder);

    static std::string FilePath(const std::string& folder);  // <folder>/GameData.txt
};

}  // namespace deepnib
