/*
 * Keeps the shared count of claims in step with each claim's own flag, so repeated takes or
 * releases count once.
 */
#include "services/Spotlight.h"

namespace kit {

Spotlight::Hold& Spotlight::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        Release();
        held_ = other.held_;
        // The claim only changes owner, so the count stays as it is.
        other.held_ = false;
    }
    return *this;
}

void Spotlight::Hold::Take() {
    if (held_) return;
    held_ = true;
    ++holders_;
}

void Spotlight::Hold::Release() {
    if (!held_) return;
    held_ = false;
    --holders_;
}

}  // namespace kit
