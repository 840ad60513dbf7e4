/*
 * Decides whether a manager belongs to the live kit root by climbing to its topmost ancestor and
 * comparing objects.
 */
#include "services/BaseManager.h"

#include "services/BVManager.h"

namespace kit {

bool BaseManager::BelongsToRoot() const {
    if (!BVMANAGER) return false;
    const dn::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    return root == &BVMANAGER->gameObject();
}

}  // namespace kit
