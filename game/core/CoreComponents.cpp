/*
 * Makes LoadScene and its SceneLoad method available to content by name.
 */
#include "game/core/CoreComponents.h"

#include "game/core/LoadScene.h"

namespace deepnib {

void RegisterCoreComponents(dn::ComponentRegistry& registry) {
    registry.Register<LoadScene>("LoadScene").Method("SceneLoad", &LoadScene::SceneLoad);
}

}  // namespace deepnib
