/*
 * Swaps a template root's children for rows and back again. Compact first checks every child
 * without changing any, so a refusal leaves the root as it was; only then does it move colliders
 * and pictures into rows and dissolve the objects. A row leaves in one of two ways: Restore builds
 * the child again and hands both back, or Let gives both up. Either way kept is cleared and live_
 * drops by one, while the row itself stays in rows_, so that indexes and the search by collider
 * generation keep working.
 */
#include "platform/physics/ChildRows.h"

#include <algorithm>
#include <string>

#include "platform/ContentLoader.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace dn {

namespace {

// The template's description of its child at `index`, when it is a plain object of its own.
const Json* PlainTemplateChild(const Json* root, size_t index) {
    if (!root || !root->is_object()) return nullptr;
    auto kids = root->find("children");
    if (kids == root->end() || !kids->is_array() || index >= kids->size()) return nullptr;
    const Json& kid = (*kids)[index];
    if (!kid.is_object() || kid.contains("template") || kid.contains("children")) return nullptr;
    return &kid;
}

bool SameName(const Json& kid, const std::string& name) {
    auto it = kid.find("name");
    return it != kid.end() && it->is_string() && it->get_ref<const std::string&>() == name;
}

}  // namespace

// The collider counts only when the answer is true: a late refusal can leave it set, and an early
// one leaves it untouched.
bool ChildRows::CanBeRow(const GameObject& child, Collider*& collider) {
    if (!child.activeInHierarchy() || child.destroyPending() || child.childCount() != 0) return false;
    collider = nullptr;
    int renderers = 0;
    for (const auto& c : child.components()) {
        // A started component, a routine or a timer is state that building the child from its
        // template would not bring back.
        if (c->started_ || c->routines_ != 0 || c->timerHead_ != UINT32_MAX) return false;
        if (!c->enabled()) return false;
        if (auto* col = dynamic_cast<Collider*>(c.get())) {
            // A row has room for one collider id, so a second collider refuses the child, as does
            // one not registered with physics.
            if (collider || col->id().IsNull()) return false;
            collider = col;
        } else if (c->type() == typeid(MeshRenderer) && ++renderers > 1) {
            return false;
        }
    }
    return collider != nullptr;
}

ChildRows* ChildRows::Compact(GameObject& root, Accepts accepts, Restored restored) {
    World& world = root.world();
    PhysicsSystem* physics = PhysicsSystem::Of(world);
    const std::string& name = root.templateName();
    // A row stores its child's index in 16 bits: 65536 children give indexes 0 to 65535, which
    // just fit.
    if (!physics || name.empty() || !root.activeInHierarchy() || root.childCount() == 0 ||
        root.childCount() > UINT16_MAX + 1 || root.GetComponent<ChildRows>())
        return nullptr;
    std::string error;
    const Json* json = world.loader().LoadTemplateJson(name, error);
    std::vector<GameObject*> children;
    std::vector<Collider*> colliders;
    for (int i = 0; i < root.childCount(); ++i) {
        GameObject* child = root.GetChild(i);
        const Json* kid = PlainTemplateChild(json, size_t(i));
        Collider* collider = nullptr;
        if (!child || !kid || !SameName(*kid, child->name()) || !accepts(*child) ||
            !CanBeRow(*child, collider))
            return nullptr;
        const ColliderId id = collider->id();
        if (physics->physics().IsMoving(id) || !physics->physics().IsEnabled(id)) return nullptr;
        // Rows are found by their colliders' creation order, which must then follow child order.
        if (!colliders.empty() && colliders.back()->id().generation >= id.generation) return nullptr;
        children.push_back(child);
        colliders.push_back(collider);
    }
    ChildRows* rows = root.AddComponent<ChildRows>();
    rows->restored_ = std::move(restored);
    rows->rows_.reserve(children.size());
    MeshRendererWatcher* watcher = world.GetSystem<MeshRendererWatcher>();
    for (size_t i = 0; i < children.size(); ++i) {
        Row& row = rows->rows_.emplace_back();
        row.child = uint16_t(i);
        row.collider = physics->Release(*colliders[i], *rows);
        if (auto* renderer = children[i]->GetComponent<MeshRenderer>(); renderer && watcher)
            watcher->HandOver(*renderer, *rows, int(i), row.renderMark);
    }
    rows->live_ = int(children.size());
    for (GameObject* child : children) world.Dissolve(child);
    // A move of the root from now on brings the rows back (PhysicsSystem), where the root then is.
    root.transform().localToWorld();
    world.TrackMoves(&root, true);
    return rows;
}

bool ChildRows::IsKept(int row) const {
    return row >= 0 && row < size() && rows_[size_t(row)].kept;
}

// Does nothing for a row already gone, so OnDisable followed by OnDestroy lowers live_ only once
// per row.
void ChildRows::Let(Row& row) {
    if (!row.kept) return;
    World& w = world();
    if (PhysicsSystem* physics = PhysicsSystem::Of(w); physics && physics->physics().IsAlive(row.collider))
        physics->physics().RemoveCollider(row.collider);
    if (row.renderMark >= 0)
        if (MeshRendererWatcher* watcher = w.GetSystem<MeshRendererWatcher>()) watcher->Drop(row.renderMark);
    row.renderMark = -1;
    row.kept = false;
    --live_;
}

GameObject* ChildRows::Restore(int at) {
    if (!IsKept(at)) return nullptr;
    World& w = world();
    Row& row = rows_[size_t(at)];
    GameObject* child = w.BuildTemplateChild(gameObject(), row.child);
    if (!child) {
        DN_ERROR("the row %d of \"%s\" could not be built again, so it goes", at,
                 gameObject().name().c_str());
        // With no object to take them over, the collider and picture would otherwise stay behind
        // for a child that does not exist.
        Let(row);
        return nullptr;
    }
    // Under an inactive root the child stays inactive, and inactive objects hold no collider nor picture.
    const bool live = gameObject().activeInHierarchy() && !gameObject().destroyPending();
    auto* collider = child->GetComponent<Collider>();
    auto* renderer = child->GetComponent<MeshRenderer>();
    if (PhysicsSystem* physics = PhysicsSystem::Of(w)) {
        // The kept registration passes to the new collider, or is removed when the child cannot
        // take it; left alone it would have no owner.
        if (live && collider)
            physics->Adopt(*collider, row.collider);
        else if (physics->physics().IsAlive(row.collider))
            physics->physics().RemoveCollider(row.collider);
    }
    if (MeshRendererWatcher* watcher = w.GetSystem<MeshRendererWatcher>(); watcher && row.renderMark >= 0) {
        if (live && renderer)
            watcher->TakeBack(*renderer, row.renderMark);
        else
            watcher->Drop(row.renderMark);
    }
    // Cleared before the callback and before going live, so a Restore of this same row from within
    // either returns nullptr and builds no second child.
    row.renderMark = -1;
    row.kept = false;
    --live_;
    if (restored_) restored_(*child, at);
    w.GoLiveSubtree(child);
    return child;
}

void ChildRows::RestoreAll() {
    for (int i = 0; i < size(); ++i) Restore(i);
}

Collider* ChildRows::RestoreCollider(ColliderId id) {
    // The search gives the first row whose generation is not below the id's, which may be another
    // collider, hence the full comparison after it: among generations 4, 7 and 9, an id with 7
    // finds row 1, while one with 8 lands on row 2 and is refused.
    auto it = std::lower_bound(
        rows_.begin(), rows_.end(), id.generation,
        [](const Row& r, uint32_t generation) { return r.collider.generation < generation; });
    if (it == rows_.end() || it->collider != id || !it->kept) return nullptr;
    GameObject* child = Restore(int(it - rows_.begin()));
    return child ? child->GetComponent<Collider>() : nullptr;
}

void ChildRows::ForgetRenderMarks() {
    // With -1 in place, Let and Restore no longer call the watcher for these rows.
    for (Row& row : rows_) row.renderMark = -1;
}

void ChildRows::OnDisable() {
    if (gameObject().destroyPending()) {
        for (Row& row : rows_) Let(row);
    } else {
        RestoreAll();
    }
}

void ChildRows::OnDestroy() {
    for (Row& row : rows_) Let(row);
}

}  // namespace dn
