/*
 * Registers LoadScene, with SceneLoad as a method content can call.
 */
#include "game/core/CoreComponents.h"

#include "game/core/LoadScene.h"

void RegisterCoreComponents(dn::ComponentRegistry& registry) {
    registry.Register<LoadScene>("LoadScene").Method("SceneLoad", &LoadScene::SceneLoad);
}
