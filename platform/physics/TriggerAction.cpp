/*
 * Drops trigger entries while the component is inactive; otherwise tag decides.
 */
#include "platform/physics/TriggerAction.h"

namespace dn {

void TriggerAction::OnTriggerEnter(GameObject& other) {
    if (!isActiveAndEnabled()) return;
    if (tag.empty() || other.CompareTag(tag)) onEnter.Invoke();
}

}  // namespace dn
