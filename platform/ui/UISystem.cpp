/*
 * Routes fingers to interface objects and lists what the renderer draws. Hit tests, drawing and
 * lookups by name share one element list, rebuilt on each request from the sorted canvases, so
 * what is drawn on top is also what is hit first. A pointer-down picks a target, which keeps
 * receiving that finger's moves and its release wherever the finger goes. Handlers can change the
 * scene during any delivery, so targets are held as references and fetched again afterwards.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShineEffect.h"
#include "platform/ui/Text.h"

namespace dn {
namespace {

template <class T>
T* Active(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// Colour plays no part: a fully transparent image is not drawn but still takes the hit.
bool IsRaycastTarget(const GameObject& object) {
    const Image* image = Active<Image>(object);
    if (image && image->raycastTarget) return true;
    const Text* text = Active<Text>(object);
    return text && text->raycastTarget;
}

// A disabled component does not count, so the search moves on to the parent. A Button counts even
// when not interactable, so touching it does not reach a handler further up.
bool TakesPointer(const Component& c) {
    if (!c.isActiveAndEnabled()) return false;
    return dynamic_cast<const Button*>(&c) || dynamic_cast<const IPointerDownHandler*>(&c) ||
           dynamic_cast<const IDragHandler*>(&c) || dynamic_cast<const IPointerUpHandler*>(&c);
}

bool IsSelfOrDescendant(const GameObject* object, const GameObject* ancestor) {
    for (; object; object = object->parent())
        if (object == ancestor) return true;
    return false;
}

}  // namespace

void UISystem::PointerDown(int pointerId, glm::vec2 position) {
    // A second down for an id still on the list ends the earlier press first, at its last known
    // position, so the button's holder count stays balanced.
    if (Finger* old = FindFinger(pointerId)) PointerUp(pointerId, old->position);
    // Only a finger that lands while no other is down becomes the primary one. If it lifts while a
    // second finger stays, that second finger is not promoted.
    if (fingers_.empty()) {
        primaryId_ = pointerId;
        primaryPosition_ = position;
        pressedThisFrame_ = true;
    }
    GameObject* hit = HitTest(position);
    GameObject* target = hit ? FindTarget(hit) : nullptr;
    // Recorded even without a target, so the finger still counts as down and its position is
    // followed.
    fingers_.push_back(Finger{pointerId, position, ObjectRef(target)});
    if (!target) return;
    if (Button* button = Active<Button>(*target)) ++button->holders_;
    const PointerEventData event{pointerId, position, glm::vec2(0.f), target};
    Deliver<IPointerDownHandler>(target, [&event](IPointerDownHandler& h) { h.OnPointerDown(event); });
}

void UISystem::PointerMove(int pointerId, glm::vec2 position) {
    Finger* finger = FindFinger(pointerId);
    if (!finger) return;
    const glm::vec2 delta = position - finger->position;
    // Everything needed from the finger is stored or copied before delivery, because a handler
    // that presses or releases can change the list and leave this pointer dangling.
    finger->position = position;
    if (primaryId_ == pointerId) primaryPosition_ = position;
    GameObject* target = finger->target.Get();
    if (!target || delta == glm::vec2(0.f)) return;
    const PointerEventData event{pointerId, position, delta, target};
    Deliver<IDragHandler>(target, [&event](IDragHandler& h) { h.OnDrag(event); });
}

void UISystem::PointerUp(int pointerId, glm::vec2 position) {
    Finger* finger = FindFinger(pointerId);
    if (!finger) return;
    // Off the list first, so a handler that presses again with this id starts afresh.
    Finger ended = *finger;
    fingers_.erase(fingers_.begin() + (finger - fingers_.data()));
    if (primaryId_ == pointerId) {
        primaryId_.reset();
        primaryPosition_ = position;
    }
    EndPress(ended, position);
}

void UISystem::EndPress(Finger& finger, glm::vec2 position) {
    GameObject* target = finger.target.Get();
    if (!target) return;
    const PointerEventData event{finger.id, position, position - finger.position, target};
    Deliver<IPointerUpHandler>(target, [&event](IPointerUpHandler& h) { h.OnPointerUp(event); });
    // The up handlers may have destroyed or changed it.
    target = finger.target.Get();
    if (!target) return;
    // Fetched without the active check, so a button disabled during the press still gives back its
    // holder.
    Button* button = target->GetComponent<Button>();
    if (!button) return;
    // A button that was inactive when the finger landed was never counted, so the count must not
    // drop below zero.
    if (button->holders_ > 0) --button->holders_;
    if (!button->interactable || !button->isActiveAndEnabled()) return;
    // Tested again after the up handlers ran, against the layout they left. Sliding off the button
    // before lifting cancels the press, sliding back on restores it, and lifting over a child such
    // as its label counts.
    GameObject* over = HitTest(position);
    if (over && IsSelfOrDescendant(over, target))
        world_.Guard(button, "Button press", [&] { button->Press(over); });
}

GameObject* UISystem::HitTest(glm::vec2 position) {
    CollectElements();
    return HitTestCollected(position);
}

std::optional<glm::vec2> UISystem::ElementCenter(std::string_view objectName) {
    CollectElements();
    // Searches from the top of the draw order, so among objects sharing a name the topmost one
    // with a non-empty rect wins.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (it->object->name() != objectName) continue;
        const Rect rect = it->rect->WorldRect();
        if (!rect.Empty()) return rect.Center();
    }
    return std::nullopt;
}

void UISystem::CollectDraw(std::vector<UiDrawItem>& out) {
    CollectElements();
    for (const Element& e : elements_) {
        const Rect rect = e.rect->WorldRect();
        // A panel scaled to zero has an empty rect and adds nothing to the list.
        if (rect.Empty()) continue;
        if (const Image* image = Active<Image>(*e.object)) {
            const Button* button = Active<Button>(*e.object);
            const glm::vec4 color = image->color * (button ? button->Tint() : glm::vec4(1.f));
            if (color.a > 0.f) {
                UiDrawItem& item = out.emplace_back();
                item.kind = UiDrawItem::Kind::Rect;
                item.rect = rect.AsVec4();
                item.color = color;
                item.sprite = image->sprite;
                item.fillAmount = std::clamp(image->fillAmount, 0.f, 1.f);
                item.fillMethod =
                    image->fillMethod >= Image::kFillNone && image->fillMethod <= Image::kFillRadial
                        ? image->fillMethod
                        : Image::kFillNone;
                item.cornerRadius = image->cornerRadius;
                item.outlineWidth = image->outlineWidth;
                item.outlineColor = image->outlineColor;
                if (button) item.outlineColor.a *= button->Tint().a;
                item.shine = Active<ShineEffect>(*e.object) != nullptr;
                item.button = button && button->interactable;
                item.pressed = item.button && button->held();
            }
        }
        // Added after the image, so a text on the same object is drawn over it.
        if (const Text* text = Active<Text>(*e.object); text && !text->text.empty() && text->color.a > 0.f) {
            UiDrawItem& item = out.emplace_back();
            item.kind = UiDrawItem::Kind::Text;
            item.rect = rect.AsVec4();
            item.color = text->color;
            item.text = text->text;
            // A scaled element (a button popping in, a pulse) scales its label with it.
            item.fontSize = text->fontSize * e.rect->WorldScale().y;
            item.alignment = std::clamp(text->alignment, int(Text::kLeft), int(Text::kRight));
            item.bold = text->bold;
            // A translated text may run longer than the English the rect was drawn for: it shrinks to fit.
            item.bestFit = text->bestFit || !text->key.empty();
        }
    }
}

void UISystem::OnObjectDestroyed(World&, GameObject& object) {
    // Only marks the list; it is rebuilt the next time elements are collected.
    if (object.GetComponent<Canvas>()) canvasesDirty_ = true;
}

std::vector<GameObject*> UISystem::ElementsInDrawOrder() {
    CollectElements();
    std::vector<GameObject*> out;
    out.reserve(elements_.size());
    for (const Element& e : elements_) out.push_back(e.object);
    return out;
}

void UISystem::SetScreenArea(const ScreenArea& area) {
    if (area == area_) return;
    area_ = area;
    for (Canvas* c : world_.FindAllOfType<Canvas>()) c->SetArea(area_);
}

void UISystem::RefreshCanvases() {
    if (canvasesDirty_) {
        canvases_.clear();
        for (Canvas* c : world_.FindAllOfType<Canvas>()) canvases_.emplace_back(c);
        canvasesDirty_ = false;
    }
    // Sorted on every collection because sortOrder can change without setting the dirty flag.
    // Equal orders put the older canvas first, hence underneath.
    std::sort(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        const Canvas* ca = a.Get();
        const Canvas* cb = b.Get();
        // Two destroyed canvases compare as equal, which keeps the strict ordering std::sort
        // requires.
        if (!ca || !cb) return ca && !cb;  // destroyed ones sink to the end
        if (ca->sortOrder != cb->sortOrder) return ca->sortOrder < cb->sortOrder;
        return ca->gameObject().creationOrder() < cb->gameObject().creationOrder();
    });
}

void UISystem::CollectElements() {
    RefreshCanvases();
    elements_.clear();
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.Get();
        if (canvas && canvas->isActiveAndEnabled()) CollectUnder(&canvas->gameObject());
    }
}

// Walks depth first, parent before children, so children lie over their parent and later siblings
// over earlier ones. An inactive object cuts off its whole subtree, while one without a
// RectTransform is left out but its children are still visited.
void UISystem::CollectUnder(GameObject* object) {
    if (!object->activeInHierarchy()) return;
    if (auto* rect = object->GetComponent<RectTransform>()) elements_.push_back({object, rect});
    for (Handle h : object->children()) {
        auto* child = world_.ResolveObject(h);
        // A nested canvas is a tree of its own, placed by its own sortOrder.
        if (child && !child->GetComponent<Canvas>()) CollectUnder(child);
    }
}

// Goes through the draw order backwards and tests the full rect, not the sprite's shape or rounded
// corners.
GameObject* UISystem::HitTestCollected(glm::vec2 position) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (IsRaycastTarget(*it->object) && it->rect->WorldRect().Contains(position)) return it->object;
    return nullptr;
}

// Climbs from the hit object to the nearest one that takes pointers; ancestors above it receive
// nothing. A touch on a label inside a button thus goes to the button. With no taker up to the
// canvas the result is null, yet the hit object has still blocked whatever lies beneath it.
GameObject* UISystem::FindTarget(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (TakesPointer(*c)) return o;
        if (o->GetComponent<Canvas>()) break;  // events stay within the canvas
    }
    return nullptr;
}

UISystem::Finger* UISystem::FindFinger(int pointerId) {
    for (Finger& f : fingers_)
        if (f.id == pointerId) return &f;
    return nullptr;
}

template <class Handler, class Call>
void UISystem::Deliver(GameObject* target, Call call) {
    // Handlers may add or remove components, so take the list first and re-check each one before its call.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (dynamic_cast<Handler*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // The handler interfaces do not derive from Component, so reaching one from a Component
        // pointer takes a dynamic_cast across the object's bases.
        world_.Guard(c, "Pointer handler", [&] { call(*dynamic_cast<Handler*>(c)); });
    }
}

}  // namespace dn
