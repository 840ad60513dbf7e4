#include "platform/tween/TweenComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/tween/ScalePulse.h"

namespace dn {

void RegisterTweenComponents(ComponentRegistry& registry) {
    registry.Register<ScalePulse>("ScalePulse")
        .Field("peak", &ScalePulse::peak)
        .Field("period", &ScalePulse::period);
}

}  // namespace dn
