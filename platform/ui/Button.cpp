/*
 * Runs a button's click action if its state allows, and picks its tint.
 */
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include "platform/ComponentRegistry.h"
#include "platform/Trace.h"

namespace dn {

bool Button::Press(const GameObject* hit) {
    if (!interactable || !isActiveAndEnabled()) return false;
    nlohmann::json values = nlohmann::json::array();
    if (hit) values.push_back(hit->name());
    Trace::Record("press", gameObject().name(), values);
    onClick.Invoke();
    return true;
}

glm::vec4 Button::Tint() const {
    // Tested before held(), so a button disabled under a finger shows the disabled tint.
    if (!interactable) return colors.disabled;
    return held() ? colors.pressed : colors.normal;
}

}  // namespace dn
