#pragma once
// The loot bar: counts the material mined per kind and shows each count, revealing the panels of every
// kind up to the highest one collected. Its MinesAmount is the state record's own list, so each loot
// event raises a kind's count twice: once through this widget and once through the record. It sits on an
// object that stays active in both views: the pen still digs while it glides home under the city view, and
// that material must count.
#include <vector>

#include "game/core/EventManager.h"
#include "game/core/EventValue.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepnib {

class GameManager;
class GameData;

class MineLootBar : public dn::Component {
  public:
    std::vector<dn::ObjectRef> Mines;  // per kind: a label as child 0, inside a panel hidden until collected
    std::vector<int>* MinesAmount = nullptr;  // the record's MinesAmount, set at start

    void Start() override;  // the run controller, the shared list, TextUpdate every 0.05 s,
                            // LootCanvasActivate every 0.1 s

    void TextUpdate();                            // each existing entry's label = its count
    void LootCanvasActivate();                    // shows the panels of kinds 0 .. ActiveLootLevelIndex
    void OnMineLootBar(const EventValue& value);  // the material kind, an int

  private:
    GameData& Data() const;
    dn::Ref<GameManager> manager;

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&MineLootBar::OnMineLootBar> mineLootBarListener{this, GameEvent::OnMineLootBar};
};

}  // namespace deepnib
