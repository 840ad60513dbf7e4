#pragma once
// Put on a panel in content: the panel holds the spotlight while it is active and open (a panel that opens
// by scaling up from nothing is shut at scale 0), so the kit's interruptions wait until it has closed.
#include "platform/Component.h"
#include "services/Spotlight.h"

namespace kit {

class SpotlightPanel : public dn::Component {
  public:
    void Update() override;
    void OnDisable() override { hold_.Release(); }

  private:
    Spotlight::Hold hold_;
};

}  // namespace kit
