/*
 * Runs the store review service in the World and copies its prompt's visibility to the panel every
 * frame, so a button only closes the prompt and the next Update hides the panel.
 */
#include "services/ReviewPrompt.h"

#include "platform/World.h"

namespace kit {

void ReviewPrompt::Rate() {
    service_.ClosePrompt(5);
}

void ReviewPrompt::NotNow() {
    service_.ClosePrompt(0);
}

void ReviewPrompt::Awake() {
    if (!BelongsToRoot()) return;
    world().AddSystem(&service_);
    added_ = true;
    if (dn::GameObject* p = panel.Get()) p->SetActive(false);
}

void ReviewPrompt::Update() {
    if (dn::GameObject* p = panel.Get()) p->SetActive(service_.PromptVisible());
}

void ReviewPrompt::OnDestroy() {
    // A copy outside the kit root never added its service, so it has none to remove.
    if (added_) world().RemoveSystem(&service_);
}

}  // namespace kit
