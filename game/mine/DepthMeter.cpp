/*
 * Each frame the label moves beside the pen, and its text is then derived from its own height
 * relative to the height it had at start. A slower timer looks up which pen to follow, because the
 * run controller swaps pens at a power-up. When a descent ends, the same height is compared with
 * the record in the game data.
 */
#include "game/mine/DepthMeter.h"

#include <cmath>

#include "game/core/EventManager.h"
#include "game/mine/GameManager.h"
#include "platform/NumberFormat.h"
#include "platform/TextMesh.h"

namespace deepnib {

namespace {
constexpr float kPlayerPeriod = 0.05f;
const glm::vec3 kBesidePen(1.3f, 0.f, -0.68f);
constexpr float kZeroOffset = 2.8f;
}  // namespace

std::string DepthMeter::DepthLabel(float meterY, float firstDepth) {
    // With firstDepth 0 and meterY -9.5 the sum is -12.3, which gives "---12.3m"; the reading is
    // 0.0 when the label is 2.8 above firstDepth.
    return "---" + dn::FormatFixed(std::fabs(meterY - firstDepth - kZeroOffset), 1) + "m";
}

void DepthMeter::Start() {
    manager = FindObjectOfType<GameManager>();
    DepthText = gameObject().GetComponentInChildren<dn::TextMesh>();
    CurrentPlayerUpdate();
    InvokeRepeating(
        "CurrentPlayerUpdate", [this] { CurrentPlayerUpdate(); }, kPlayerPeriod, kPlayerPeriod);
    firstDepth = transform().position().y;
}

void DepthMeter::CurrentPlayerUpdate() {
    if (const GameManager* run = manager.Get()) player = run->CurrentPen;
}

void DepthMeter::DepthUpdate() {
    if (dn::GameObject* pen = player.Get()) transform().SetPosition(pen->transform().position() + kBesidePen);
    const float y = transform().position().y;
    // The label is rewritten only when the depth it shows may have changed: the pen rests most of the time.
    if (y == shownY_ && firstDepth == shownFirstDepth_) return;
    shownY_ = y;
    shownFirstDepth_ = firstDepth;
    if (dn::TextMesh* text = DepthText.Get()) text->text = DepthLabel(y, firstDepth);
}

void DepthMeter::HighScoreUpdate() {
    GameData& data = manager ? *manager->data : GameData::Shared();
    const float y = transform().position().y;
    // Deeper means a smaller y: against a record of 0, a y of -12 replaces it and a y of 3 does
    // not.
    if (y < data.HighScoreDepth) data.HighScoreDepth = y;
    EventManager::Broadcast(GameEvent::OnHighScore);
}

}  // namespace deepnib
