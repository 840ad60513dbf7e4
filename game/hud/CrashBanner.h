#pragma once
// What a crash looks like on the HUD: a white flash over the screen and a banner that says why, "OVERHEATED!"
// when the heat bar filled, "OBSIDIAN!" when the pen hit an obsidian block. Both go away by themselves. It
// sits on an object that stays active, and wakes its two children only while they show.
#include <string>

#include "game/core/EventManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace deepnib {

class CrashBanner : public dn::Component {
  public:
    dn::Ref<dn::Text> banner;
    dn::Ref<dn::Image> flash;
    std::string overheated = "hud.overheated";  // string table keys
    std::string obsidian = "hud.obsidian";
    float bannerSeconds = 1.8f;
    float flashSeconds = 0.3f;
    float flashAlpha = 0.7f;

    void OnCrash();
    void Update() override;  // fades the flash and ends the banner; nothing to do between crashes

  private:
    double shownAt_ = -1.0;  // unscaled time of the crash being shown
    EventSubscription<&CrashBanner::OnCrash> crashListener{this, GameEvent::OnCrash};
};

}  // namespace deepnib
