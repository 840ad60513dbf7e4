#pragma once
// The pen's tip glows with the heat: its own colour while cool, warming to orange from `from` of the heat
// bar, and white-hot as the bar fills. Only the pen in use is active, so only its tip does any work.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Fwd.h"

namespace deepnib {

class HeatGlow : public dn::Component {
  public:
    glm::vec4 hot{1.f, 0.45f, 0.08f, 1.f};
    glm::vec4 whiteHot{1.f, 0.96f, 0.86f, 1.f};
    float from = 0.35f;  // share of the heat bar where the glow begins
    float white = 0.8f;  // share from which orange turns white

    void Awake() override;  // keeps the tip's authored colour as its cool one
    void Update() override;

    // The tip's colour at a heat share (0..1).
    glm::vec4 ColorAt(float heat) const;

  private:
    glm::vec4 cool_{1.f};
};

}  // namespace deepnib
