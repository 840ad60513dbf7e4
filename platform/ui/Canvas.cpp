/*
 * Keeps a canvas's screen area in step with the UI system's.
 */
#include "platform/ui/Canvas.h"

#include "platform/World.h"
#include "platform/ui/UISystem.h"

namespace dn {

void Canvas::SetArea(const ScreenArea& area) {
    // An equal area keeps its version, so cached layouts are not refreshed for nothing.
    if (area == area_) return;
    area_ = area;
    ++areaVersion_;
}

void Canvas::OnEnable() {
    if (auto* ui = world().GetSystem<UISystem>()) {
        SetArea(ui->screenArea());
        ui->CanvasesChanged();
    }
}

void Canvas::OnDisable() {
    if (auto* ui = world().GetSystem<UISystem>()) ui->CanvasesChanged();
}

}  // namespace dn
