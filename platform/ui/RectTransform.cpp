/*
 * Computes an element's canvas rect on demand and caches it with the inputs it came from. Refresh
 * first asks the parent element for its version, which refreshes the parent in turn, so a change
 * higher up is found from the leaf. Layout happens in unscaled space (local_); scaling is kept
 * apart in mapping_ and applied last to give world_.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"

namespace dn {
namespace {

// The element this one lays out in: the nearest ancestor with a RectTransform, passing plain objects.
// Null when a Canvas (or the root) comes first, which means the canvas rect.
RectTransform* ParentElement(const GameObject& object) {
    for (GameObject* p = object.parent(); p; p = p->parent()) {
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
        if (p->GetComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

}  // namespace

Rect RectTransform::WorldRect() const {
    Refresh();
    return world_;
}

uint32_t RectTransform::layoutVersion() const {
    Refresh();
    return version_;
}

void RectTransform::Refresh() const {
    const GameObject& object = gameObject();
    const bool isCanvas = object.GetComponent<Canvas>() != nullptr;
    RectTransform* parent = isCanvas ? nullptr : ParentElement(object);
    const Handle parentHandle = parent ? parent->handle() : Handle{};
    // This call also brings the parent's local_ and mapping_ up to date, which the code below
    // reads directly.
    const uint32_t parentVersion = parent ? parent->layoutVersion() : 0;
    const glm::vec2 fields[5] = {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
    const uint32_t transformVersion = transform().version();
    if (valid_ && transformVersion == seenTransformVersion_ && parentHandle == seenParent_ &&
        parentVersion == seenParentVersion_ && std::equal(fields, fields + 5, seen_))
        return;
    std::copy(fields, fields + 5, seen_);
    seenTransformVersion_ = transformVersion;
    seenParent_ = parentHandle;
    seenParentVersion_ = parentVersion;
    valid_ = true;

    // A canvas object keeps this full rect and an identity mapping; its own fields and scale are
    // ignored.
    Rect local = Canvas::ReferenceRect();
    Mapping mapping;
    if (!isCanvas) {
        const Rect area = parent ? parent->local_ : Canvas::ReferenceRect();
        const Mapping outer = parent ? parent->mapping_ : Mapping{};
        const glm::vec2 lo = area.position + anchorMin * area.size;
        const glm::vec2 hi = area.position + anchorMax * area.size;
        // With anchors 0 and 1 across 1080, a sizeDelta of -80 gives 1000; a span driven below
        // zero stops at 0.
        const glm::vec2 size = glm::max(hi - lo + sizeDelta, glm::vec2(0.f));
        const glm::vec2 pivotAt = glm::mix(lo, hi, pivot) + anchoredPosition;
        local = Rect{pivotAt - pivot * size, size};
        // Scaling about the pivot, then the parent's own mapping.
        const glm::vec2 scale(transform().localScale());
        mapping.scale = outer.scale * scale;
        // With no outer scaling, a pivot at 540 and scale 0.5 give offset 270, so 440..640 maps to
        // 490..590.
        mapping.offset = outer.offset + outer.scale * pivotAt * (1.f - scale);
    }
    const glm::vec2 a = mapping.offset + mapping.scale * local.Min();
    const glm::vec2 b = mapping.offset + mapping.scale * local.Max();
    // A negative scale swaps the corners, so min and abs keep the size non-negative.
    const Rect world{glm::min(a, b), glm::abs(b - a)};
    const bool changed = !(world == world_ && local == local_ && mapping.offset == mapping_.offset &&
                           mapping.scale == mapping_.scale);
    world_ = world;
    local_ = local;
    mapping_ = mapping;
    // Bumped only on a real difference, so an edit without effect spares the children a recompute.
    if (changed) ++version_;
}

glm::vec2 RectTransform::WorldScale() const {
    Refresh();
    return glm::abs(mapping_.scale);
}

}  // namespace dn
