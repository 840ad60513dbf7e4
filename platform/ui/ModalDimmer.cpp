/*
 * Each frame the panel's x scale alone, clamped to 0..1, scales the image's alpha: 0.5 gives 0.275
 * by default.
 */
#include "platform/ui/ModalDimmer.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace dn {

void ModalDimmer::Update() {
    Image* dim = image.Get();
    if (!dim) return;
    const GameObject* open = panel.Get();
    const float opened =
        open && open->activeInHierarchy() ? std::clamp(open->transform().localScale().x, 0.f, 1.f) : 0.f;
    dim->color.a = alpha * opened;
}

}  // namespace dn
