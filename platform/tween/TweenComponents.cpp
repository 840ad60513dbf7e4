/*
 * Binds the names used in content to the tween components and their members.
 */
#include "platform/tween/TweenComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/tween/ScalePulse.h"
#include "platform/tween/TweenDefaults.h"
#include "platform/tween/TweenFields.h"

namespace dn {

void RegisterTweenComponents(ComponentRegistry& registry) {
    registry.Register<ScalePulse>("ScalePulse")
        .Field("peak", &ScalePulse::peak)
        .Field("period", &ScalePulse::period);
    // The field is a LoopKind, read by the codec in TweenFields.h, so that include must stay.
    registry.Register<TweenDefaults>("TweenDefaults")
        .Field("defaultLoopKind", &TweenDefaults::defaultLoopKind);
}

}  // namespace dn
