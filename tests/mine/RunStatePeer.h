#pragma once
// Lets a test put the run controller in a state without playing up to it.
#include "game/mine/GameManager.h"

using namespace deepnib;

namespace deepnib {

struct RunStatePeer {
    explicit RunStatePeer(GameManager& run)
        : GameReadyToStart(run.gameReadyToStart),
          GameStarted(run.gameStarted),
          PlayerAvailable(run.playerAvailable),
          isDragging(run.dragging),
          speed(run.speed_),
          DragCooldown(run.dragCooldown) {}
    bool& GameReadyToStart;
    bool& GameStarted;
    bool& PlayerAvailable;
    bool& isDragging;
    float& speed;
    float& DragCooldown;
};

}  // namespace deepnib
