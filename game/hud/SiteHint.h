#pragma once
// Tells the player, while the car stands on a building site, which material the stock lacks to finish it:
// a line that says it comes from deeper in the mine, with the chip of each missing kind as the loot bar
// shows it. It hides when the site has all it needs, when the car leaves and when the site is finished.
#include <vector>

#include "platform/Component.h"
#include "platform/InstanceManager.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

namespace deepnib {

class SiteHint : public dn::InstanceManager<SiteHint> {
  public:
    dn::ObjectRef panel;                    // hidden while nothing is missing
    std::vector<dn::Ref<dn::Image>> icons;  // one chip per missing kind; the spares hide
    std::vector<dn::Ref<dn::Image>> chips;  // the loot bar's chip image per material kind
    float popSeconds = 0.25f;

    // Shows the chips of `kinds` (material kinds; those past the icons are left out), centred in their row;
    // an empty list hides the panel. The panel pops in only when the missing kinds change.
    void Show(const std::vector<int>& kinds);
    void Hide() { Show({}); }
    const std::vector<int>& shown() const { return shown_; }

    void Start() override;  // starts hidden; notes where the icons stand

  private:
    std::vector<int> shown_;
    std::vector<glm::vec2> places_;  // each icon's place in content
};

}  // namespace deepnib
