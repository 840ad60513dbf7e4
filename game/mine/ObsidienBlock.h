#pragma once
// A hard block: the digger touching it crashes, and the record notes that it did.
#include "game/core/GameData.h"
#include "platform/Component.h"

namespace deepnib {

class ObsidienBlock : public dn::Component {
  public:
    void OnTriggerEnter(dn::GameObject& other) override;  // only the "Player" tag counts

  private:
    GameData* data = &GameData::Shared();
};

}  // namespace deepnib
