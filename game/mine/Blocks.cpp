/*
 * Swaps a block's shell for its pieces on the first reveal, and polls the piece container
 * remembered at start to remove the block once that is empty.
 */
#include "game/mine/Blocks.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/Random.h"

namespace deepnib {

void Blocks::Start() {
    pieces_ = gameObject().GetChild(1);
    const int quarterTurns = random().Range(0, 4);
    transform().Rotate(glm::vec3(0.f, 0.f, 1.f), 90.f * float(quarterTurns), dn::Space::Self);
}

// A null handle means there was no child 1 at start; such a block never removes itself.
void Blocks::Update() {
    // The pieces' own block removes itself once dug out, so a container that is gone counts as empty.
    if (pieces_.handle().IsNull()) return;
    const dn::GameObject* pieces = pieces_.Get();
    if (!pieces || pieces->childCount() == 0) Destroy(&gameObject());
}

void Blocks::ActivateCourotine() {
    if (touched) return;
    touched = true;
    dn::GameObject* shell = gameObject().GetChild(0);
    dn::GameObject* pieces = gameObject().GetChild(1);
    if (!pieces) return;
    pieces->SetActive(true);
    for (int i = 0; i < pieces->childCount(); ++i) {
        if (dn::GameObject* piece = pieces->GetChild(i)) piece->SetActive(true);
        // First true at the fourth piece from the end: with 10 pieces at i = 6, with four or fewer
        // at once.
        if (i > pieces->childCount() - 5 && shell) shell->SetActive(false);
    }
}

void Blocks::ChildActivateCheck() {
    StartCoroutine(Reveal());
}

dn::Routine Blocks::Reveal() {
    ActivateCourotine();
    co_await dn::WaitForSeconds(0.f);
}

}  // namespace deepnib
