#include "game/core/LoadScene.h"

#include "game/core/SaveManager.h"
#include "platform/World.h"
#include "services/KitHooks.h"

namespace deepnib {

void LoadScene::Awake() {
    SaveManager::LoadData(*data);
}

void LoadScene::Start() {
    kit::KitHooks::SetInterstitialInterval(50.f);
    // The boot scene shows nothing worth waiting for: go on to the city as soon as the record is loaded.
    SceneLoad();
}

void LoadScene::SceneLoad() {
    world().LoadScene(SceneFor(data->UpdateLevelCount));
}

const char* LoadScene::SceneFor(int updateLevelCount) {
    switch (updateLevelCount) {
        case 2:
            return "LevelUpdate2";
        case 1:
            return "LevelUpdate1";
        default:
            return "LevelUpdate3";
    }
}

}  // namespace deepnib
