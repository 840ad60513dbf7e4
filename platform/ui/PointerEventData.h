#pragma once
// Pointer events the UI system delivers to game components. A component takes them by also deriving from
// the handler interfaces it needs, e.g. `class InputController : public Component, public
// IPointerDownHandler`.
#include <glm/glm.hpp>

namespace dn {

class GameObject;

struct PointerEventData {
    int pointerId = 0;        // the finger, as the platform numbers it
    glm::vec2 position{0.f};  // reference pixels
    glm::vec2 delta{0.f};     // movement since this finger's previous event
    GameObject* pressed =
        nullptr;  // the object that took this finger's pointer-down (may be null once destroyed)
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

}  // namespace dn
