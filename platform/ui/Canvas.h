#pragma once
// The root of an interface tree. Its top-level elements lay out on the screen the UI system reports
// (ScreenArea): anchored to points, they sit in the safe area; stretched across an axis, they reach the
// screen's edges on it. A Canvas nested inside another canvas's tree starts a tree of its own, sorted by its
// own sortOrder. Only objects with a RectTransform are elements; a canvas object that draws an Image needs
// one too (its rect is the whole screen, whatever its fields say).
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenArea.h"

namespace dn {

class Canvas final : public Component {
  public:
    static constexpr glm::vec2 kReferenceSize{1080.f, 1920.f};

    int sortOrder = 0;  // higher draws and takes touches on top; equal orders keep creation order

    // The screen this canvas lays out on; the reference portrait screen until a UI system reports one.
    const ScreenArea& area() const { return area_; }
    // Changes whenever area() does, so cached layouts know to refresh.
    uint32_t areaVersion() const { return areaVersion_; }
    void SetArea(const ScreenArea& area);

    // Tell the UI system its list of canvases is stale, and take its screen.
    void OnEnable() override;
    void OnDisable() override;

  private:
    ScreenArea area_;
    uint32_t areaVersion_ = 0;
};

}  // namespace dn
