#pragma once
// An on/off switch for one setting in the World's key/value store, drawn as a track with a knob. The
// setting is on while its key reads 0 or is absent (as "Haptic" is read): the knob then sits knobTravel to
// the right of where it was authored and the track takes onColor; off, the knob is home and the track
// offColor. Toggle, bound to the switch's Button, flips the key. While active it shows the store as it
// stands each frame, so a change made elsewhere (the kit's own haptics switch) shows as well.
#include <glm/glm.hpp>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace dn {

class PrefSwitch final : public Component {
  public:
    std::string key;
    Ref<Image> track;
    Ref<RectTransform> knob;
    glm::vec4 onColor{0.35f, 0.8f, 0.45f, 1.f};
    glm::vec4 offColor{0.36f, 0.38f, 0.45f, 1.f};
    float knobTravel = 80.f;  // reference pixels

    bool IsOn() const;
    void Toggle();  // writes 1 while on, else 0

    void Awake() override;
    void Update() override;

  private:
    glm::vec2 knobHome_{0.f};
};

}  // namespace dn
