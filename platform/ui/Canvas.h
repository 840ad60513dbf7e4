#pragma once
// The root of an interface tree. Every element under it is laid out in the 1080 x 1920 reference rect.
// A Canvas nested inside another canvas's tree starts a tree of its own, sorted by its own sortOrder.
// Only objects with a RectTransform are elements; a canvas object that draws an Image needs one too (its
// rect is the canvas rect, whatever its fields say).
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/ui/Rect.h"

namespace dn {

class Canvas final : public Component {
  public:
    static constexpr glm::vec2 kReferenceSize{1080.f, 1920.f};

    int sortOrder = 0;  // higher draws and takes touches on top; equal orders keep creation order

    // The rect that top-level elements anchor to.
    static Rect ReferenceRect() { return Rect{{0.f, 0.f}, kReferenceSize}; }

    // Tell the UI system its list of canvases is stale.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace dn
