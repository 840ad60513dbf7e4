#include "game/mine/CamRigCity.h"

#include "game/core/EventManager.h"
#include "game/mine/GameManager.h"
#include "platform/World.h"

void CamRigCity::Awake() {
    manager = world().FindObjectOfType<GameManager>();
}

void CamRigCity::OnEnable() {
    EventManager::AddHandler(GameEvent::OnBuildingEnter, Handler::Of<&CamRigCity::OnBuildingEnter>(this));
    EventManager::AddHandler(GameEvent::OnBuildingExit, Handler::Of<&CamRigCity::OnBuildingExit>(this));
}

void CamRigCity::OnDisable() {
    EventManager::RemoveHandler(GameEvent::OnBuildingEnter, Handler::Of<&CamRigCity::OnBuildingEnter>(this));
    EventManager::RemoveHandler(GameEvent::OnBuildingExit, Handler::Of<&CamRigCity::OnBuildingExit>(this));
}
