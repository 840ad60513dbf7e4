#pragma once
// The interface event system and draw-list source of one World. The app makes one per World, adds it with
// world.AddSystem, converts touches to reference pixels (CanvasScaler) and forwards them here.
//
// Hit test: the top-most element under the point among active elements with a non-empty rect whose enabled
// Image or Text is a raycast target. Canvases are ordered by sortOrder (ties by creation order), and within
// a canvas later siblings and children lie above earlier ones, which is also the draw order.
//
// Delivery: on pointer-down the target is the hit element or its nearest ancestor with an enabled Button or
// pointer handler (IPointerDownHandler, IDragHandler, IPointerUpHandler). That object's handlers get this
// finger's down, every drag and the up, each exactly once, even after the finger leaves it. A Button there
// is pressed when the finger comes up over it (or over an element under it in the hierarchy) and it is
// still interactable; a drag does not cancel it. As on phone UI toolkits, a non-interactable button still
// takes the touch: it is the top-most element, so nothing beneath it (the mine's touch area) gets the finger.
//
// The element list is walked from the canvases on each event and each CollectDraw; interfaces are small
// and events are rare, so nothing is cached beyond the list of canvases (rebuilt when one is enabled,
// disabled or destroyed) and each RectTransform's own rect.
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Ref.h"
#include "platform/WorldSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UiDrawItem.h"

namespace dn {

class Button;
class RectTransform;

class UISystem : public WorldSystem {
  public:
    explicit UISystem(World& world) : world_(world) {}

    // Finger events in reference pixels; ids are the platform's, any number of fingers at once.
    // A down for a finger already down ends its old press first (with an up at the old position).
    // Moves and ups of fingers that are not down are ignored.
    void PointerDown(int pointerId, glm::vec2 position);
    void PointerMove(int pointerId, glm::vec2 position);
    void PointerUp(int pointerId, glm::vec2 position);

    // The primary pointer is the finger that went down while no other was down; it stays primary until
    // lifted.
    bool PointerPressedThisFrame() const {
        return pressedThisFrame_;
    }  // a primary went down since last frame
    bool PrimaryPointerHeld() const { return primaryId_.has_value(); }
    glm::vec2 PrimaryPointerPosition() const { return primaryPosition_; }  // last known, also after release

    // The top-most element under `position`, or nullptr. Works without a renderer.
    GameObject* HitTest(glm::vec2 position);
    // The centre of the top-most active element named `objectName` with a non-empty rect, for scripted
    // presses.
    std::optional<glm::vec2> ElementCenter(std::string_view objectName);

    // Every active element in draw order, bottom first (the order hits are tested in, reversed).
    std::vector<GameObject*> ElementsInDrawOrder();

    // Appends everything to draw, bottom first: for each element its Image, then its Text. Elements with an
    // empty rect, fully transparent graphics and empty texts are left out.
    void CollectDraw(std::vector<UiDrawItem>& out);

    // The screen every canvas lays out on (the reference portrait screen until set). A change reaches every
    // live canvas at once.
    void SetScreenArea(const ScreenArea& area);
    const ScreenArea& screenArea() const { return area_; }

    // Marks the canvas list stale; Canvas calls it when enabled or disabled.
    void CanvasesChanged() { canvasesDirty_ = true; }

    void LateUpdate(World&) override { pressedThisFrame_ = false; }
    void OnObjectDestroyed(World&, GameObject& object) override;
    void OnSceneUnloaded(World&) override { canvasesDirty_ = true; }

  private:
    struct Finger {
        int id = 0;
        glm::vec2 position{0.f};
        ObjectRef target;  // the object that took the down
    };
    struct Element {
        GameObject* object;
        RectTransform* rect;
    };

    void RefreshCanvases();
    void CollectElements();  // fills elements_ in draw order, bottom first
    void CollectUnder(GameObject* object);
    GameObject* HitTestCollected(glm::vec2 position) const;
    static GameObject* FindTarget(GameObject* hit);
    Finger* FindFinger(int pointerId);
    void EndPress(Finger& finger, glm::vec2 position);
    template <class Handler, class Call>
    void Deliver(GameObject* target, Call call);

    World& world_;
    std::vector<Ref<Canvas>> canvases_;  // sorted at each walk, as sortOrder may change at any time
    bool canvasesDirty_ = true;
    std::vector<Element> elements_;  // scratch, reused
    std::vector<Finger> fingers_;
    std::optional<int> primaryId_;
    glm::vec2 primaryPosition_{0.f};
    bool pressedThisFrame_ = false;
    ScreenArea area_;
};

}  // namespace dn
