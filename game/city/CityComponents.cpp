/*
 * Ties the city's component classes to the names under which content refers to them. Register
 * names a type, and the chained Field and Method calls expose its members by pointer. Members that
 * a component finds or computes for itself at run time are left out.
 */
#include "game/city/CityComponents.h"

#include "game/city/BuildingSlider.h"
#include "game/city/CityBuildings.h"
#include "game/city/CityComplete.h"
#include "game/city/NewZone.h"
#include "game/city/PenCarController.h"
#include "game/city/RequiredBox.h"
#include "platform/TextMesh.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Text.h"

namespace deepnib {

// The strings are what content is matched against, apart from the C++ names. Renaming a member
// needs only its pointer changed here; changing a string also means changing the content that uses
// it.
void RegisterCityComponents(dn::ComponentRegistry& registry) {
    // PenTruck, manager and data are not fields because they are found when the site is created.
    registry.Register<CityBuildings>("CityBuildings")
        .Field("buildingEnum", &CityBuildings::buildingEnum)
        .Field("buildingSide", &CityBuildings::buildingSide)
        .Field("RisingPlane", &CityBuildings::RisingPlane)
        .Field("BuildingHeight", &CityBuildings::BuildingHeight)
        .Field("TotalBuildingCount", &CityBuildings::TotalBuildingCount)
        .Field("buildingParent", &CityBuildings::buildingParent)
        .Field("RequirementsPanel", &CityBuildings::RequirementsPanel)
        .Field("BuildingPieces", &CityBuildings::BuildingPieces)
        .Field("startFlow", &CityBuildings::startFlow);
    registry.Register<BuildingMain>("BuildingMain").Method("ChildOnOff", &BuildingMain::ChildOnOff);
    // CountText, OnOffSphere and car are absent since RequiredBox::Awake looks them up itself, the
    // first two by child position.
    registry.Register<RequiredBox>("RequiredBox")
        .Field("DefaultCount", &RequiredBox::DefaultCount)
        .Field("CurrentCount", &RequiredBox::CurrentCount)
        .Field("BoxIndex", &RequiredBox::BoxIndex)
        .Field("labelRange", &RequiredBox::labelRange);
    registry.Register<NewZone>("NewZone")
        .Field("zoneTMP", &NewZone::zoneTMP)
        .Field("buildings", &NewZone::buildings);
    // The name "joystcikBg" is spelled like the member; content has to use the same spelling.
    registry.Register<PenCarController>("PenCarController")
        .Field("floatingStick", &PenCarController::floatingStick)
        .Field("joystickPanel", &PenCarController::joystickPanel)
        .Field("joystcikBg", &PenCarController::joystcikBg)
        .Field("speed", &PenCarController::speed)
        .Field("pieceSpawnPoint", &PenCarController::pieceSpawnPoint)
        .Field("outlineObjects", &PenCarController::outlineObjects)
        .Field("pieces", &PenCarController::pieces)
        .Method("MineView", &PenCarController::MineView);
    // Needs no fields: it uses the audio source on its own object and a fixed period.
    registry.Register<TruckSound>("TruckSound");
    registry.Register<BuildingSlider>("BuildingSlider")
        .Field("CityBuildingCount", &BuildingSlider::CityBuildingCount)
        .Field("UnlockedBuildingCount", &BuildingSlider::UnlockedBuildingCount)
        .Field("NextCityButton", &BuildingSlider::NextCityButton)
        .Method("NextCity", &BuildingSlider::NextCity);
    // Continue is exposed so that the card's button can reach it by name; OnUnlockBuild is not, as
    // it arrives through the event subscription.
    registry.Register<CityComplete>("CityComplete")
        .Field("Title", &CityComplete::Title)
        .Field("Body", &CityComplete::Body)
        .Field("ButtonLabel", &CityComplete::ButtonLabel)
        .Field("Titles", &CityComplete::Titles)
        .Field("Bodies", &CityComplete::Bodies)
        .Field("ButtonLabels", &CityComplete::ButtonLabels)
        .Field("OpenDelay", &CityComplete::OpenDelay)
        .Method("Continue", &CityComplete::Continue);
}

}  // namespace deepnib
