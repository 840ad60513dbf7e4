/*
 * Ties the mine's component classes to string names, and selected members to string keys, so that
 * loaded content can name them without knowing the C++ types. Register opens an entry for one
 * class, and the Field and Method calls chained to it add member pointers to that entry. No
 * component is created here and no member is read or written. The strings are separate from the
 * C++ identifiers: renaming a member in code leaves its key as it was, while changing a key cuts
 * off content that still uses the old one.
 */
#include "game/mine/MineComponents.h"
#include "game/mine/HeatGlow.h"

#include "game/mine/BlockResistance.h"
#include "game/mine/Blocks.h"
#include "game/mine/CamRigCity.h"
#include "game/mine/CamRigControl.h"
#include "game/mine/CamRigShake.h"
#include "game/mine/CameraManager.h"
#include "game/mine/DepthMeter.h"
#include "game/mine/EndlessSpawn.h"
#include "game/mine/GameManager.h"
#include "game/mine/HighScore.h"
#include "game/mine/IcosphereBehaviour.h"
#include "game/mine/InputController.h"
#include "game/mine/MainCube.h"
#include "game/mine/MeshDeformer.h"
#include "game/mine/MineLootBar.h"
#include "game/mine/ObsidienBlock.h"
#include "game/mine/Pieces.h"
#include "game/mine/PlayerController.h"
#include "game/mine/StaminaBar.h"
#include "game/mine/StaminaController.h"
#include "game/mine/TPSCam.h"
#include "game/mine/Treasure.h"
#include "game/mine/ViewFilter.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/Image.h"

namespace deepnib {

void RegisterMineComponents(dn::ComponentRegistry& registry) {
    // PiecesBox is looked up by position: the digger takes the entry at a placeholder's CubeIndex,
    // so CubeIndex 2 spawns the third pattern. Reordering the list in content changes what the
    // placeholders turn into.
    registry.Register<GameManager>("GameManager")
        .Field("TutorialArrow1", &GameManager::TutorialArrow1)
        .Field("TutorialArrow2", &GameManager::TutorialArrow2)
        .Field("PiecesBox", &GameManager::PiecesBox)
        .Field("allPens", &GameManager::allPens)
        .Field("ClickHandCooldown", &GameManager::ClickHandCooldown)
        .Field("allBlocks", &GameManager::allBlocks)
        .Field("SmokeLifetime", &GameManager::SmokeLifetime)
        .Field("FireLifetime", &GameManager::FireLifetime)
        .Field("SpriteList", &GameManager::SpriteList)
        .Method("GroundBoxControl", &GameManager::GroundBoxControl);
    registry.Register<InputController>("InputController");
    // SpeedMultiplier tests speed1 to speed7 in that order and stops at the first one above the
    // piece count, so the values must rise; with speed2 no higher than speed1, the second band
    // could not be chosen. The contact list and counter are run-time state and have no key.
    registry.Register<PlayerController>("PlayerController")
        .Field("speed1", &PlayerController::speed1)
        .Field("speed2", &PlayerController::speed2)
        .Field("speed3", &PlayerController::speed3)
        .Field("speed4", &PlayerController::speed4)
        .Field("speed5", &PlayerController::speed5)
        .Field("speed6", &PlayerController::speed6)
        .Field("speed7", &PlayerController::speed7)
        .Field("explodePen", &PlayerController::explodePen);
    registry.Register<StaminaController>("StaminaController");
    registry.Register<StaminaBar>("StaminaBar").Field("StaminaBarRed", &StaminaBar::StaminaBarRed);
    registry.Register<CameraManager>("CameraManager")
        .Field("cMCamEnum", &CameraManager::cMCamEnum)
        .Field("CMMining", &CameraManager::CMMining)
        .Field("CMCity", &CameraManager::CMCity)
        .Field("CMPurchaseRight", &CameraManager::CMPurchaseRight)
        .Field("CMPurchaseLeft", &CameraManager::CMPurchaseLeft)
        .Field("CMCityTPS", &CameraManager::CMCityTPS);
    registry.Register<CamRigControl>("CamRigControl")
        .Field("offsetAmount", &CamRigControl::offsetAmount)
        .Field("offsetAmountY", &CamRigControl::offsetAmountY)
        .Field("offsetIndex", &CamRigControl::offsetIndex)
        .Method("Reset", &CamRigControl::Reset);
    registry.Register<CamRigShake>("CamRigShake").Field("virtualCamera", &CamRigShake::virtualCamera);
    registry.Register<TPSCam>("TPSCam")
        .Field("IconImage", &TPSCam::IconImage)
        .Field("iconList", &TPSCam::iconList)
        .Method("CameraChangeButton", &TPSCam::CameraChangeButton)
        .Method("CamCheck", &TPSCam::CamCheck);
    registry.Register<CamRigCity>("CamRigCity");
    // Pieces::Digging compares its gathered time with explodeValue; the digger's own contact path
    // breaks a piece without reading it.
    registry.Register<Pieces>("Pieces").Field("explodeValue", &Pieces::explodeValue);
    // Pieces keep this CubeIndex less 1 as their material kind, so 1 feeds loot kind 0.
    // MainCubeName is set again in code when the digger spawns a pattern, to the name of the
    // placeholder it replaced.
    registry.Register<BlockResistance>("BlockResistance")
        .Field("CubeIndex", &BlockResistance::CubeIndex)
        .Field("MainCubeName", &BlockResistance::MainCubeName)
        .Method("BlockResistanceUpdate", &BlockResistance::BlockResistanceUpdate);
    registry.Register<MeshDeformer>("MeshDeformer")
        .Field("recalculateNormals", &MeshDeformer::recalculateNormals)
        .Field("collisionDetection", &MeshDeformer::collisionDetection)
        .Method("PenPositionControl", &MeshDeformer::PenPositionControl);
    registry.Register<IcosphereBehaviour>("IcosphereBehaviour");
    registry.Register<Blocks>("Blocks")
        .Method("ActivateCourotine", &Blocks::ActivateCourotine)
        .Method("ChildActivateCheck", &Blocks::ChildActivateCheck);
    // Used as it stands as an index into PiecesBox, counting from 0, unlike the CubeIndex of
    // BlockResistance.
    registry.Register<MainCube>("MainCube").Field("CubeIndex", &MainCube::CubeIndex);
    registry.Register<EndlessSpawn>("EndlessSpawn")
        .Field("CubePattern", &EndlessSpawn::CubePattern)
        .Method("SpawnNewPattern", &EndlessSpawn::SpawnNewPattern);
    // Needs no key: its one member is a pointer to the shared record, set by its own initialiser.
    registry.Register<ObsidienBlock>("ObsidienBlock");
    registry.Register<ViewFilter>("ViewFilter").Field("views", &ViewFilter::views);
    registry.Register<HeatGlow>("HeatGlow")
        .Field("hot", &HeatGlow::hot)
        .Field("whiteHot", &HeatGlow::whiteHot)
        .Field("from", &HeatGlow::from)
        .Field("white", &HeatGlow::white);
    registry.Register<Treasure>("Treasure")
        .Field("minValue", &Treasure::minValue)
        .Field("maxValue", &Treasure::maxValue)
        .Field("minPosition", &Treasure::minPosition)
        .Field("maxPosition", &Treasure::maxPosition);
    // Entry i shows the count of kind i, so the order must follow the material kinds. MinesAmount
    // has no key because it is a pointer that Start fills in.
    registry.Register<MineLootBar>("MineLootBar").Field("Mines", &MineLootBar::Mines);
    registry.Register<DepthMeter>("DepthMeter").Field("player", &DepthMeter::player);
    registry.Register<HighScore>("HighScore");
}

}  // namespace deepnib
