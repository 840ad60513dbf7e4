/*
 * A stored record is announced on the bus at start, so one handler places the marker both for old
 * records and for new ones.
 */
#include "game/mine/HighScore.h"

#include "game/core/EventManager.h"
#include "game/mine/GameManager.h"

namespace deepnib {

namespace {
GameData& DataOf(const dn::Ref<GameManager>& manager) {
    const GameManager* run = manager.Get();
    return run ? *run->data : GameData::Shared();
}
}  // namespace

void HighScore::Start() {
    manager = FindObjectOfType<GameManager>();
    // A depth of 0 stands for no record, and the marker then stays where the scene put it.
    if (DataOf(manager).HighScoreDepth != 0.f) EventManager::Broadcast(GameEvent::OnHighScore);
}

void HighScore::OnHighScore() {
    glm::vec3 p = transform().position();
    p.y = DataOf(manager).HighScoreDepth;
    transform().SetPosition(p);
}

}  // namespace deepnib
