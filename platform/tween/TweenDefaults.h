#pragma once
// Sets the loop kind its World's tweens take when they name none, as soon as it wakes: put it in the first
// scene, so every tween made later follows it.
#include "platform/Component.h"
#include "platform/tween/Tween.h"

namespace dn {

class TweenDefaults : public Component {
  public:
    LoopKind defaultLoopKind = LoopKind::Restart;

    void Awake() override;
};

}  // namespace dn
