/*
 * Calls CanvasesChanged whenever a canvas is enabled or disabled; without a UISystem in the World
 * nothing happens.
 */
#include "platform/ui/Canvas.h"

#include "platform/World.h"
#include "platform/ui/UISystem.h"

namespace dn {

void Canvas::OnEnable() {
    if (auto* ui = world().GetSystem<UISystem>()) ui->CanvasesChanged();
}

void Canvas::OnDisable() {
    if (auto* ui = world().GetSystem<UISystem>()) ui->CanvasesChanged();
}

}  // namespace dn
