#pragma once
// Places an interface element inside its parent's rect (for a top-level element, the safe part of the
// screen: clear of a notch and a home bar). An element stretched across an axis, top-level or inside one that
// is, reaches the screen's edges on that axis, so dims and full-screen panels cover the whole glass; its
// children anchored to points still lay out in the safe part.
// Anchors and pivot are fractions of the parent rect with (0, 0) at the top left; positions and sizes are
// reference pixels. The object's local scale (x, y) scales the element and its whole subtree about the pivot,
// so a panel scaled to 0 by a tween has an empty rect, as do its children.
// Plain objects (no RectTransform) between two elements are passed through: layout follows the nearest
// ancestor that has a RectTransform, else the canvas rect. The transform's position and rotation play no
// part: move an element through anchoredPosition.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/ui/Rect.h"

namespace dn {

class RectTransform final : public Component {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f};    // pivot's offset from the anchors' reference point
    glm::vec2 sizeDelta{100.f, 100.f};  // size beyond the anchors' span (the full size when anchors meet)

    // The element's rect on the canvas, with every ancestor's layout and scale applied. Recomputed only
    // when this element's fields, its transform or an ancestor element changed since the last call.
    Rect WorldRect() const;
    glm::vec2 Center() const { return WorldRect().Center(); }
    // Where on the canvas a child anchored at this element's top left, with no offset, sits: the offset a
    // canvas point gives as such a child's anchoredPosition (unscaled). It differs from WorldRect's corner
    // for a top-level element that reaches past the safe area, whose children stay inside it.
    glm::vec2 ContentOrigin() const;
    // How much every ancestor's scale and the element's own scale it by, so content drawn at a size of its
    // own (a text's font) can follow the rect.
    glm::vec2 WorldScale() const;

    // Changes whenever WorldRect's result may have changed; children compare it to stay valid.
    uint32_t layoutVersion() const;

  private:
    // How this element's own space maps to the canvas: canvas = offset + scale * local.
    struct Mapping {
        glm::vec2 offset{0.f};
        glm::vec2 scale{1.f};
    };
    void Refresh() const;

    mutable Rect world_;
    mutable Mapping mapping_;
    mutable Rect local_;  // the unscaled rect in the parent's space, which children lay out in
    // How far past its laid-out rect the element reaches on the canvas, towards the screen's edges.
    mutable glm::vec2 bleedLo_{0.f}, bleedHi_{0.f};
    mutable bool valid_ = false;
    mutable uint32_t version_ = 0;
    // What the cache was computed from.
    mutable glm::vec2 seen_[5]{};
    mutable uint32_t seenTransformVersion_ = 0;
    mutable Handle seenParent_;
    mutable uint32_t seenParentVersion_ = 0;
};

}  // namespace dn
