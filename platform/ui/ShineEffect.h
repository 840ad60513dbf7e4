#pragma once
// A highlight sweep over the Image of its object. Game code toggles it with SetEnabled; the renderer draws
// the sweep while the component is enabled and its object active.
#include "platform/Component.h"

namespace dn {

class ShineEffect : public Component {};

}  // namespace dn
