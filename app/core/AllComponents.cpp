/*
 * Hands one shared component registry to each module's registration function in turn, the
 * platform's first, then the game's and the kit's. GameApp::Start runs it before it builds the
 * World and opens a scene, because scenes and templates name components that have to be known by
 * then.
 */
#include "app/core/AllComponents.h"

#include "game/city/CityComponents.h"
#include "game/core/CoreComponents.h"
#include "game/hud/HudComponents.h"
#include "game/mine/MineComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "platform/ComponentRegistry.h"
#include "platform/SceneComponents.h"
#include "platform/camera/CameraComponents.h"
#include "platform/media/MediaComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/UiComponents.h"
#include "services/ServiceComponents.h"

namespace deepnib {

void RegisterAllComponents() {
    // Taken by reference, so the calls below all fill the same registry.
    auto& registry = dn::ComponentRegistry::Instance();
    dn::RegisterSceneComponents(registry);
    dn::RegisterUiComponents(registry);
    dn::RegisterCameraComponents(registry);
    dn::RegisterMediaComponents(registry);
    dn::RegisterPhysicsComponents(registry);
    dn::RegisterTweenComponents(registry);
    RegisterCoreComponents(registry);
    kit::RegisterServiceComponents(registry);
    RegisterMineComponents(registry);
    RegisterHudComponents(registry);
    RegisterCityComponents(registry);
    RegisterPresentationComponents(registry);
}

}  // namespace deepnib
