/*
 * Walks an object's subtree, turns on the outline of the renderers that lack it and remembers just
 * those, so that disabling undoes its own changes and no others.
 */
#include "platform/Outline.h"

#include "platform/MeshRenderer.h"
#include "platform/World.h"

namespace dn {
namespace {

void CollectRenderers(GameObject& object, std::vector<Ref<MeshRenderer>>& out) {
    std::vector<MeshRenderer*> own;
    object.GetComponents(own);
    for (MeshRenderer* r : own)
        if (!r->outline()) {
            r->SetOutline(true);
            out.emplace_back(r);
        }
    for (int i = 0; i < object.childCount(); ++i)
        if (GameObject* child = object.GetChild(i)) CollectRenderers(*child, out);
}

}  // namespace

void Outline::OnEnable() {
    showing_ = true;
    switched_.clear();
    CollectRenderers(gameObject(), switched_);
}

void Outline::OnDisable() {
    showing_ = false;
    // A renderer destroyed since then reads as empty through its Ref and is skipped.
    for (const Ref<MeshRenderer>& ref : switched_)
        if (MeshRenderer* r = ref.Get()) r->SetOutline(false);
    switched_.clear();
}

}  // namespace dn
