#pragma once
// What the building site the car stands on still asks for: one chip per open box, in its material's colour
// as the loot bar shows it, over "have/need" (the stock of that material and the pieces the box still
// needs). A material the stock cannot cover reads in red, and the title then says that it comes from deeper
// in the mine. It hides when the car leaves and when the site is finished.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/InstanceManager.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace deepnib {

class SiteHint : public dn::InstanceManager<SiteHint> {
  public:
    // One open box: its material kind, what the stock holds of it, and what the box still needs.
    struct Need {
        int kind = 0;
        int have = 0;
        int need = 0;
        bool Short() const { return have < need; }
        friend bool operator==(const Need&, const Need&) = default;
    };

    dn::ObjectRef panel;                    // hidden while the car is on no site
    dn::Ref<dn::Text> title;                // reads `needsKey`, or `shortKey` when a material is short
    std::vector<dn::Ref<dn::Image>> icons;  // one chip per open box; the spares hide
    std::vector<dn::Ref<dn::Text>> counts;  // under each chip, "have/need"
    std::vector<dn::Ref<dn::Image>> chips;  // the loot bar's chip image per material kind
    std::string needsKey = "city.siteNeeds";
    std::string shortKey = "city.needMore";
    std::string countKey = "city.haveNeed";
    glm::vec4 shortColor{1.f, 0.45f, 0.4f, 1.f};
    float popSeconds = 0.25f;

    // Shows `needs` (those past the icons are left out), centred in their row; an empty list hides the
    // panel. The panel pops in only when the boxes shown change, not as their counts run.
    void Show(const std::vector<Need>& needs);
    void Hide() { Show({}); }
    const std::vector<Need>& shown() const { return shown_; }

    void Start() override;  // starts hidden; notes where the icons stand and the counts' colour

  private:
    std::vector<Need> shown_;
    std::vector<glm::vec2> places_;  // each icon's place in content
    glm::vec4 countColor_{1.f};
};

}  // namespace deepnib
