#pragma once
// The text form of GameData: one JSON object on one line, keys in field order, floats in the shortest form
// that reads back to the same single-precision value.
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameData.h"

namespace deepnib {

class GameDataJson {
  public:
    // Replaces `out` with the record's text. Allocates only when `out` has too little capacity.
    static void Write(const GameData& data, std::string& out);

    // Overwrites `data` from `text`: present keys take the file's value, absent keys keep theirs, unknown
    // keys are ignored, lists are replaced whole and `levels` is rebuilt. A whole number written with a
    // fraction (2.0) reads as an integer. Text beyond kSaveJsonLimits (size, nesting) is refused before it
    // is parsed. With `requireAll` an absent key is a fault.
    //
    // Without `dropped`, any fault (malformed JSON, a wrong-typed or out-of-range value) leaves `data` as
    // it was, with `error` naming the field and what was wrong. With `dropped`, a field whose value is
    // wrong keeps its old value and is named in `dropped` (one "key ...: reason" each) while every other
    // field is taken; a fault inside one entry of `levels` costs only that entry. Then the record is held to
    // the shape of `data` as it was (the game's own values at launch): a list shorter or longer than that
    // one is padded from it or cut, and UpdateLevelCount, LevelCount and the indexes into the record's
    // lists are clamped to what the game has; each mend is named in `dropped` too. Only text that is not one
    // JSON object still fails.
    static bool Read(GameData& data, std::string_view text, std::string& error, bool requireAll = false,
                     std::vector<std::string>* dropped = nullptr);

  private:
    // Calls visit(key, field) for every saved field of the record, in file order.
    template <class Data, class Visit>
    static void VisitFields(Data& data, Visit& visit);
};

}  // namespace deepnib
