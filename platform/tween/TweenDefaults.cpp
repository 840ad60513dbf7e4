/*
 * Passes the default loop kind to the TweenManager; tweens already added keep theirs.
 */
#include "platform/tween/TweenDefaults.h"

#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace dn {

void TweenDefaults::Awake() {
    if (TweenManager* tweens = TweenManagerOf(gameObject())) tweens->SetDefaultLoopKind(defaultLoopKind);
}

}  // namespace dn
