#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"

namespace dn {
namespace {

// What an element lays out in: the nearest ancestor with a RectTransform, passing plain objects, or else
// the screen of the Canvas that comes first (none: the reference screen).
struct Container {
    RectTransform* element = nullptr;
    const Canvas* canvas = nullptr;
};

Container ContainerOf(const GameObject& object) {
    for (GameObject* p = object.parent(); p; p = p->parent()) {
        if (auto* rt = p->GetComponent<RectTransform>()) return {rt, nullptr};
        if (auto* canvas = p->GetComponent<Canvas>()) return {nullptr, canvas};
    }
    return {};
}

// A top-level element stretched across an axis reaches the screen's edges on it, beyond the safe area,
// so a backdrop or a dimmer covers the notch and the home bar too.
Rect Bleed(Rect rect, const glm::vec2& anchorMin, const glm::vec2& anchorMax, const ScreenArea& area) {
    glm::vec2 lo = rect.Min(), hi = rect.Max();
    for (int axis = 0; axis < 2; ++axis) {
        if (anchorMin[axis] != 0.f || anchorMax[axis] != 1.f) continue;
        lo[axis] -= area.safe.Min()[axis] - area.screen.Min()[axis];
        hi[axis] += area.screen.Max()[axis] - area.safe.Max()[axis];
    }
    return Rect{lo, glm::max(hi - lo, glm::vec2(0.f))};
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
    const Canvas* ownCanvas = object.GetComponent<Canvas>();
    const Container container = ownCanvas ? Container{nullptr, ownCanvas} : ContainerOf(object);
    RectTransform* parent = container.element;
    const Handle parentHandle = parent             ? parent->handle()
                                : container.canvas ? container.canvas->handle()
                                                   : Handle{};
    const uint32_t parentVersion = parent             ? parent->layoutVersion()
                                   : container.canvas ? container.canvas->areaVersion()
                                                      : 0;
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

    static const ScreenArea kReferenceScreen;
    const ScreenArea& screen = container.canvas ? container.canvas->area() : kReferenceScreen;
    Rect local = screen.screen;
    Mapping mapping;
    if (!ownCanvas) {
        const Rect area = parent ? parent->local_ : screen.safe;
        const Mapping outer = parent ? parent->mapping_ : Mapping{};
        const glm::vec2 lo = area.position + anchorMin * area.size;
        const glm::vec2 hi = area.position + anchorMax * area.size;
        const glm::vec2 size = glm::max(hi - lo + sizeDelta, glm::vec2(0.f));
        const glm::vec2 pivotAt = glm::mix(lo, hi, pivot) + anchoredPosition;
        local = Rect{pivotAt - pivot * size, size};
        // Scaling about the pivot, then the parent's own mapping.
        const glm::vec2 scale(transform().localScale());
        mapping.scale = outer.scale * scale;
        mapping.offset = outer.offset + outer.scale * pivotAt * (1.f - scale);
    }
    const glm::vec2 a = mapping.offset + mapping.scale * local.Min();
    const glm::vec2 b = mapping.offset + mapping.scale * local.Max();
    Rect world{glm::min(a, b), glm::abs(b - a)};
    glm::vec2 bleedLo(0.f), bleedHi(0.f);
    if (!ownCanvas && !parent) {
        const Rect unbled = world;
        world = Bleed(world, anchorMin, anchorMax, screen);
        bleedLo = unbled.Min() - world.Min();
        bleedHi = world.Max() - unbled.Max();
    } else if (parent) {
        // A child stretched across an axis its parent reaches past the safe area on reaches as far: the dim
        // of a full-screen panel covers the notch too.
        for (int axis = 0; axis < 2; ++axis) {
            if (anchorMin[axis] != 0.f || anchorMax[axis] != 1.f) continue;
            bleedLo[axis] = parent->bleedLo_[axis];
            bleedHi[axis] = parent->bleedHi_[axis];
        }
        const glm::vec2 lo = world.Min() - bleedLo, hi = world.Max() + bleedHi;
        world = Rect{lo, glm::max(hi - lo, glm::vec2(0.f))};
    }
    bleedLo_ = bleedLo;
    bleedHi_ = bleedHi;
    const bool changed = !(world == world_ && local == local_ && mapping.offset == mapping_.offset &&
                           mapping.scale == mapping_.scale);
    world_ = world;
    local_ = local;
    mapping_ = mapping;
    if (changed) ++version_;
}

glm::vec2 RectTransform::ContentOrigin() const {
    Refresh();
    return mapping_.offset + mapping_.scale * local_.Min();
}

glm::vec2 RectTransform::WorldScale() const {
    Refresh();
    return glm::abs(mapping_.scale);
}

}  // namespace dn
