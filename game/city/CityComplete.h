#pragma once
// The card that closes a city. Once every site of the city is built it opens over the city (after the last
// building's own moment has played): in the first and second city it says what the move to the next one
// keeps and what starts fresh, in the third that all three cities stand and the mine stays open to dig.
// Its button closes it for good for this city (key "CityComplete<city>"); until then it opens again at each
// scene start, so a player who left before reading it still sees it.
#include <string>
#include <vector>

#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace deepnib {

class GameManager;

class CityComplete : public dn::Component {
  public:
    GameData* data = &GameData::Shared();  // replaced by the run controller's record when created
    dn::Ref<dn::Text> Title;
    dn::Ref<dn::Text> Body;
    dn::Ref<dn::Text> ButtonLabel;
    // One entry per city, in city order; a city without its own entry uses the last one.
    // String table keys, one per city.
    std::vector<std::string> Titles;
    std::vector<std::string> Bodies;
    std::vector<std::string> ButtonLabels;
    float OpenDelay = 1.6f;  // seconds of game time from the last building to the card

    void Awake() override;  // the run controller's record
    void Start() override;  // opens the card when the city was already finished and the card not yet closed

    // True when the record's current city has every site built.
    bool CityFinished() const;
    // True while the card is open or about to open.
    bool Showing() const { return showing_; }
    void OnUnlockBuild();  // opens the card OpenDelay after the building that finishes the city
    void Continue();       // closes the card and remembers it for this city

  private:
    dn::Routine OpenAfterDelay();
    void Open();
    std::string SeenKey() const;

    bool showing_ = false;

    EventSubscription<&CityComplete::OnUnlockBuild> unlockBuildListener{this, GameEvent::OnUnlockBuild};
};

}  // namespace deepnib
