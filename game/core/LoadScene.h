#pragma once
// The boot scene's component: brings the state record up from the save file, hands the kit its interstitial
// interval and opens the city scene of the stored stage.
#include "game/core/GameData.h"
#include "platform/Component.h"

namespace deepnib {

class LoadScene : public dn::Component {
  public:
    GameData* data = &GameData::Shared();

    void Awake() override;  // SaveManager::LoadData(*data)
    void Start() override;  // interstitial interval 50 s, then SceneLoad()

    // Opens the city scene of data->UpdateLevelCount (from the next frame on).
    void SceneLoad();
    // "LevelUpdate1" for stage 1, "LevelUpdate2" for 2, "LevelUpdate3" for every other value.
    static const char* SceneFor(int updateLevelCount);
};

}  // namespace deepnib
