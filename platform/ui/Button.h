#pragma once
// A pressable control. The UI system presses it when a finger goes down on it (or on an element under it in
// the hierarchy) and comes up over it again. Its target graphic is the Image on the same object, tinted by
// `colors` according to its state.
#include <glm/glm.hpp>

#include "platform/Action.h"
#include "platform/Component.h"
#include "platform/ui/ButtonColors.h"

namespace dn {

class Button final : public Component {
  public:
    bool interactable = true;
    Action onClick;  // content binds it by method name: [{"target": ..., "component": ..., "method": ...}]
    ButtonColors colors;

    // Invokes onClick when interactable, enabled and active, and records a "press" trace naming this object
    // and `hit` (the element the finger came up over; empty when pressed from code). False when nothing ran.
    bool Press(const GameObject* hit = nullptr);

    // The tint for the current state: disabled when not interactable, pressed while a finger holds it.
    glm::vec4 Tint() const;
    bool held() const { return holders_ > 0; }

    void OnDisable() override { holders_ = 0; }

  private:
    friend class UISystem;
    int holders_ = 0;  // fingers that went down on it and are still down
};

}  // namespace dn
