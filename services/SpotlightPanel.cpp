/*
 * Takes or releases the panel's claim each frame, judging openness by the x scale alone.
 */
#include "services/SpotlightPanel.h"

#include "platform/GameObject.h"

namespace kit {

void SpotlightPanel::Update() {
    if (transform().localScale().x > 0.f)
        hold_.Take();
    else
        hold_.Release();
}

}  // namespace kit
