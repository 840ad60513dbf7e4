#pragma once
// An endless hover along one local axis: from where the object starts to 2 × HoverDistance further, one
// pass per Duration. Vertical and Horizontal passes repeat with the tween library's default loop kind;
// Forward goes back and forth. On an interface element x and y move its anchored position (y up, as for
// a scene object). Configured in content; changes after start have no effect.
#include <cstdint>

#include "platform/Component.h"
#include "platform/tween/Ease.h"

namespace deepnib {

enum class HoverDirection : std::int32_t { Vertical = 0, Horizontal = 1, Forward = 2 };

class HoverAnimation : public dn::Component {
  public:
    HoverDirection hoverDirection = HoverDirection::Vertical;
    dn::Ease ease = dn::Ease::Linear;
    float Duration = 1.f;
    float HoverDistance = 100.f;
    float Delay = 0.f;

    void Start() override;
    void VerticalMovement();
    void HorizontalMovement();
    void ForwardMovement();

  private:
    void Move(int axis, bool backAndForth);
};

}  // namespace deepnib
