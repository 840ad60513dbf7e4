/*
 * Mirrors the mediation SDK's debugger in a panel by polling it on each update. Close only asks
 * the SDK to hide its debugger; the panel itself follows at the next Update.
 */
#include "services/MediationDebugScreen.h"

#include "platform/ads/AdMediation.h"
#include "services/AdsManager.h"

namespace kit {

void MediationDebugScreen::Close() {
    if (dn::AdMediation* m = AdsManager::RootMediation()) m->HideDebugger();
}

void MediationDebugScreen::Awake() {
    if (dn::GameObject* p = panel.Get()) p->SetActive(false);
}

void MediationDebugScreen::Update() {
    dn::GameObject* p = panel.Get();
    dn::AdMediation* m = AdsManager::RootMediation();
    // Without a mediation object the panel keeps its last state.
    if (!p || !m) return;
    const bool open = m->DebuggerVisible();
    p->SetActive(open);
    if (!open) return;
    dn::Text* list = units.Get();
    if (!list) return;
    // The first line gives the mediation name and whether the SDK is ready; the units follow, one
    // per line.
    std::string text =
        std::string(AdsManager::kMediationName).append(m->IsInitialized() ? " ready" : " starting");
    for (const dn::AdUnitStatus& u : m->DebugUnits())
        text.append("\n")
            .append(dn::AdFormatLabel(u.format))
            .append("  ")
            .append(u.adUnitId)
            .append("  ")
            .append(u.state);
    // The text is assigned only when it differs, so an unchanged list leaves the component alone.
    if (text != list->text) list->text = std::move(text);
}

}  // namespace kit
