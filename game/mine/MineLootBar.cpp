/*
 * Turns loot events into counts in the state record and polls that record to draw the bar.
 * OnMineLootBar raises the count and the highest level reached; two repeating timers, begun in
 * Start, copy the counts into labels and switch panels on, so a change shows at a later tick and
 * not within the event.
 */
#include "game/mine/MineLootBar.h"

#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/mine/GameManager.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/NumberFormat.h"
#include "platform/ui/Text.h"

namespace deepnib {

namespace {
constexpr float kTextPeriod = 0.05f;
constexpr float kPanelPeriod = 0.1f;
}  // namespace

// Falls back to the shared record while no run controller is known, so an event that comes before
// Start still has a record to count in.
GameData& MineLootBar::Data() const {
    const GameManager* run = manager.Get();
    return run ? *run->data : GameData::Shared();
}

void MineLootBar::Start() {
    manager = FindObjectOfType<GameManager>();
    MinesAmount = &Data().MinesAmount;
    InvokeRepeating(
        "TextUpdate", [this] { TextUpdate(); }, kTextPeriod, kTextPeriod);
    InvokeRepeating(
        "LootCanvasActivate", [this] { LootCanvasActivate(); }, kPanelPeriod, kPanelPeriod);
}

void MineLootBar::TextUpdate() {
    if (!MinesAmount) return;
    for (size_t i = 0; i < Mines.size(); ++i) {
        dn::GameObject* entry = Mines[i].Get();
        dn::GameObject* label = entry ? entry->GetChild(0) : nullptr;
        auto* text = label ? label->GetComponent<dn::Text>() : nullptr;
        if (text) text->text = dn::FormatInt(ListValue(*MinesAmount, int(i)));
    }
}

// Switches panels on and never off: a level of 2 shows kinds 0, 1 and 2.
void MineLootBar::LootCanvasActivate() {
    const int highest = Data().ActiveLootLevelIndex;
    for (int i = 0; i <= highest; ++i) {
        const dn::ObjectRef* entry = ListAt(Mines, i);
        if (!entry) break;  // the record's loot level may lie past the panels this bar has
        if (dn::GameObject* panel = entry->Get() ? entry->Get()->parent() : nullptr) panel->SetActive(true);
    }
}

void MineLootBar::OnMineLootBar(const EventValue& value) {
    const int kind = value.AsInt();
    GameData& data = Data();
    std::vector<int>& own = MinesAmount ? *MinesAmount : data.MinesAmount;
    int* counted = ListAt(own, kind);
    if (!counted) {
        DN_WARN("MineLootBar: material kind %d has no count (the record counts %zu kinds)", kind,
                data.MinesAmount.size());
        return;
    }
    *counted = dn::SaturatingAdd(*counted, 1);
    // With both names on the same list, a count of 4 leaves here as 6; the saturating addition
    // holds it at the int limit instead of overflowing.
    if (int* recorded = ListAt(data.MinesAmount, kind)) *recorded = dn::SaturatingAdd(*recorded, 1);
    if (data.ActiveLootLevelIndex < kind) data.ActiveLootLevelIndex = kind;
}

}  // namespace deepnib
