#pragma once
// Dims the screen behind a panel that opens by scaling up from nothing (a tween on its scale): the image
// on this object takes `alpha` times how far the panel is open, and none while it is shut. Touches are not
// taken, so whatever the panel lets through still reaches the game.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

namespace dn {

class ModalDimmer final : public Component {
  public:
    ObjectRef panel;
    Ref<Image> image;
    float alpha = 0.55f;

    void Update() override;
};

}  // namespace dn
