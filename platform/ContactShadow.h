#pragma once
// A soft dark patch cast on whatever lies below the object, as a body casts on the ground it stands on.
// The renderer draws the first active one it finds; it has no per-frame cost of its own.
#include "platform/Component.h"

namespace dn {

class ContactShadow final : public Component {
  public:
    float radius = 1.f;     // how far across it reaches, in world units
    float depth = 2.f;      // how far below the object it fades out
    float strength = 0.5f;  // the share of light it takes right under the object, 0..1
};

}  // namespace dn
