#pragma once
// The kit's settings panel: the app and kit versions, the haptics switch ("Haptic" in the engine's store:
// 0 or absent = on), the language switch when more than one language is offered, and the privacy button. Two
// taps on the version text less than 0.3 s apart open the mediation SDK's debugging screen.
#include <string>

#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/BaseManager.h"

namespace kit {

class SettingManager : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -10;
    static constexpr float kDoubleTapSeconds = 0.3f;
    static constexpr float kHapticImagePeriod = 0.1f;
    static constexpr const char* kHapticKey = "Haptic";

    dn::ObjectRef content;  // the panel root; active while shown
    dn::Ref<dn::Button> bClose;
    dn::Ref<dn::Button> bCloseBlackBG;
    dn::Ref<dn::Button> bDataPrivacy;
    dn::ObjectRef panelBts;
    dn::Ref<dn::Button> bLang;
    dn::Ref<dn::Text> tVersion;
    dn::Ref<dn::Button> bVersion;
    dn::Ref<dn::Image> bHaptic;
    std::string HapticOn;   // sprite shown while haptics are on
    std::string HapticOff;  // sprite shown while they are off

    void Show();  // makes the panel active
    void Hide();
    // Toggles "Haptic": writes 1 when it reads 0, else 0. Bound in content to the haptics switch.
    void HapticChange();
    // Shows HapticOff while "Haptic" reads non-zero, else HapticOn; run every 0.1 s of game time.
    void VibrationImage();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnVersionTap();
    void RefreshLanguageImage();

    float _versionLastClick = 0.f;  // unscaled seconds since the app started
};

}  // namespace kit
