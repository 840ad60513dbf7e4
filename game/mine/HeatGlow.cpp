/*
 * Each frame the heat bar's fill becomes a colour through two blends in sequence, and a missing
 * bar counts as no heat. The cool colour is read once in Awake, since Update overwrites the mesh's
 * own colour.
 */
#include "game/mine/HeatGlow.h"

#include "game/mine/StaminaBar.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"

namespace deepnib {

namespace {
float Smooth(float edge0, float edge1, float x) {
    // The lower bound on the width prevents a division by zero when both edges are equal.
    const float t = glm::clamp((x - edge0) / std::max(edge1 - edge0, 1e-6f), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}
}  // namespace

void HeatGlow::Awake() {
    if (const auto* mesh = gameObject().GetComponent<dn::MeshRenderer>()) cool_ = mesh->color();
}

glm::vec4 HeatGlow::ColorAt(float heat) const {
    // With the default shares, heat 0.575 lies halfway from 0.35 to 0.8 and gives an even mix of
    // cool and hot; at 0.9 the first blend is complete and the second is half done.
    const glm::vec4 warm = glm::mix(cool_, hot, Smooth(from, white, heat));
    return glm::mix(warm, whiteHot, Smooth(white, 1.f, heat));
}

void HeatGlow::Update() {
    auto* mesh = gameObject().GetComponent<dn::MeshRenderer>();
    const StaminaBar* bar = StaminaBar::Instance();
    if (mesh) mesh->SetColor(ColorAt(bar ? bar->Fill() : 0.f));
}

}  // namespace deepnib
