#pragma once
// The text form of GameData: one JSON object on one line, keys in field order, floats in the shortest form
// that reads back to the same single-precision value.
#include <string>
#include <string_view>

#include "game/core/GameData.h"

class GameDataJson {
  public:
    // Replaces `out` with the record's text. Allocates only when `out` has too little capacity.
    static void Write(const GameData& data, std::string& out);

    // Overwrites `data` from `text`: present keys take the file's value, absent keys keep theirs, unknown
    // keys are ignored, lists are replaced whole and `levels` is rebuilt. With `requireAll` an absent key is
    // a fault. On a fault (malformed JSON, a wrong-typed or out-of-range value) `data` is left as it was and
    // `error` names the field and what was wrong.
    static bool Read(GameData& data, std::string_view text, std::string& error, bool requireAll = false);

  private:
    // Calls visit(key, field) for every saved field of the record, in file order.
    template <class Data, class Visit>
    static void VisitFields(Data& data, Visit& visit);
};
