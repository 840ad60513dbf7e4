/*
 * Mirrors shown mesh renderers into a dense array the frame can draw from, with an owner array
 * running parallel to it. A mark ties the two sides together: on a renderer, or on a ChildRows
 * entry that took its row over, it holds the row index, -1 for none, or one of two large values
 * for a renderer shown without a row. Adding, removing and passing on rows must change row, owner
 * and mark together. Look changes arrive through the watcher calls, while moves wait in the
 * World's queue until Refresh.
 */
#include "app/RenderList.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/ChildRows.h"

namespace deepnib {

// Custom is tested before alpha, so a custom mesh that fades out stays in customs_ instead of
// becoming a clear one.
int RenderList::PlaceFor(const dn::MeshRenderer& renderer) {
    if (renderer.mesh() == dn::MeshShape::Custom) return kCustomRow;
    return renderer.color().a <= 0.f ? kClearRow : 0;
}

bool RenderList::HasRow(const dn::MeshRenderer& renderer) {
    return MarkOf(renderer) >= 0 && MarkOf(renderer) < kCustomRow;
}

RenderList::RenderList(dn::World& world, std::vector<dn::MeshInstance>& meshes)
    : world_(world), meshes_(meshes) {
    meshes_.clear();
    world_.AddSystem(this);
    // Kept pieces have no picture of their own yet: as objects again, they are shown with the rest.
    for (dn::ChildRows* rows : world_.FindAllOfType<dn::ChildRows>()) rows->RestoreAll();
    world_.ForEachOfType<dn::MeshRenderer>([this](dn::MeshRenderer& renderer) {
        // A renderer that already holds a mark is skipped, so it cannot get a second row.
        if (renderer.isActiveAndEnabled() && MarkOf(renderer) < 0) Shown(renderer);
    });
}

RenderList::~RenderList() {
    // Only owners with no kept index are renderers; the others hold a ChildRows handle, which this
    // cast would misread.
    for (const Owner& owner : owners_)
        if (owner.kept < 0)
            if (auto* r = static_cast<dn::MeshRenderer*>(world_.ResolveComponent(owner.handle)))
                world_.TrackMoves(&r->gameObject(), false, dn::World::kRenderMoves);
    // Marks live in the components and outlast this list. Left set, they would make a later list's
    // Shown return early and point into rows it never made.
    world_.ForEachOfType<dn::MeshRenderer>([](dn::MeshRenderer& renderer) { MarkOf(renderer) = -1; });
    world_.ForEachOfType<dn::ChildRows>([](dn::ChildRows& rows) { rows.ForgetRenderMarks(); });
    world_.RemoveSystem(this);
}

void RenderList::Fill(dn::MeshInstance& row, const dn::MeshRenderer& renderer) {
    row.mesh = dn::MeshKind(renderer.mesh());
    row.model = renderer.transform().localToWorld();
    row.color = renderer.color();
    row.outline = renderer.outline();
    row.look = {renderer.gloss(), renderer.glow(), renderer.grain()};
}

void RenderList::Shown(dn::MeshRenderer& renderer) {
    if (MarkOf(renderer) >= 0) return;
    const int place = PlaceFor(renderer);
    if (place == kCustomRow) customs_.push_back(renderer.handle());
    if (place != 0) {
        MarkOf(renderer) = place;
        return;
    }
    // The size before the append is the new row's index: with 3 rows the mark becomes 3.
    MarkOf(renderer) = int(meshes_.size());
    Fill(meshes_.emplace_back(), renderer);
    owners_.push_back({renderer.handle()});
    world_.TrackMoves(&renderer.gameObject(), true, dn::World::kRenderMoves);
}

void RenderList::Hidden(dn::MeshRenderer& renderer) {
    const int row = MarkOf(renderer);
    if (row < 0) return;
    // Cleared before StopTrackingIfUnseen, which would otherwise still count this renderer as
    // having a row.
    MarkOf(renderer) = -1;
    if (row == kCustomRow) std::erase(customs_, renderer.handle());
    if (row >= kCustomRow) return;
    RemoveRow(row);
    StopTrackingIfUnseen(renderer.gameObject());
}

int& RenderList::MarkOfOwner(const Owner& owner) const {
    // Every row's owner is alive: a renderer leaves its row in its OnDisable, before it is freed, and rows
    // let theirs go before they are.
    dn::Component* c = world_.ResolveComponent(owner.handle);
    DN_ASSERT(c, "a mesh row outlived its owner; a renderer must leave its row in OnDisable");
    if (owner.kept >= 0) return static_cast<dn::ChildRows*>(c)->RenderMark(owner.kept);
    return MarkOf(*static_cast<dn::MeshRenderer*>(c));
}

// Removing row 1 of 5 copies row 4 and its owner into slot 1, sets that owner's mark to 1, then
// shrinks both arrays to 4. The removed owner's mark is left to the caller.
void RenderList::RemoveRow(int row) {
    const auto last = int(meshes_.size()) - 1;
    if (row != last) {
        meshes_[size_t(row)] = meshes_[size_t(last)];
        owners_[size_t(row)] = owners_[size_t(last)];
        MarkOfOwner(owners_[size_t(row)]) = row;
    }
    meshes_.pop_back();
    owners_.pop_back();
}

void RenderList::HandOver(dn::MeshRenderer& renderer, const dn::Component& keeper, int row, int& mark) {
    mark = -1;
    const int at = MarkOf(renderer);
    if (!HasRow(renderer)) {
        Hidden(renderer);  // a custom or clear renderer has no row to keep
        return;
    }
    // With its mark gone, a later Hidden on this renderer returns at once and leaves the keeper's
    // row alone.
    MarkOf(renderer) = -1;
    owners_[size_t(at)] = {keeper.handle(), row};
    mark = at;
    StopTrackingIfUnseen(renderer.gameObject());
}

void RenderList::TakeBack(dn::MeshRenderer& renderer, int& mark) {
    const int at = mark;
    mark = -1;
    if (at < 0) return;
    // A renderer that already has a mark, or belongs outside the rows, cannot adopt the kept row,
    // so that row is removed.
    if (MarkOf(renderer) >= 0 || PlaceFor(renderer) != 0) {
        RemoveRow(at);
        return;
    }
    MarkOf(renderer) = at;
    owners_[size_t(at)] = {renderer.handle()};
    Fill(meshes_[size_t(at)], renderer);
    world_.TrackMoves(&renderer.gameObject(), true, dn::World::kRenderMoves);
}

void RenderList::Drop(int& mark) {
    const int at = mark;
    mark = -1;
    if (at >= 0) RemoveRow(at);
}

void RenderList::LookChanged(dn::MeshRenderer& renderer) {
    const int row = MarkOf(renderer);
    if (row < 0) return;
    const int place = PlaceFor(renderer);
    // Any row index counts as place 0 here: row 5 turning fully clear compares kClearRow with 0
    // and moves out.
    if (place != (row < kCustomRow ? 0 : row)) {  // into or out of the rows, or between customs and clear
        // Hidden must come first, because Shown ignores a renderer whose mark is still set.
        Hidden(renderer);
        Shown(renderer);
        return;
    }
    if (place == 0) Fill(meshes_[size_t(row)], renderer);
}

// Tracking belongs to the object, so it goes on while another renderer there has a row.
void RenderList::StopTrackingIfUnseen(dn::GameObject& object) {
    for (const auto& c : object.components())
        if (c->type() == typeid(dn::MeshRenderer) && HasRow(static_cast<const dn::MeshRenderer&>(*c))) return;
    world_.TrackMoves(&object, false, dn::World::kRenderMoves);
}

void RenderList::Refresh() {
    world_.TakeMovedObjects(moved_, dn::World::kRenderMoves);
    for (dn::Handle h : moved_) {
        const dn::GameObject* object = world_.ResolveObject(h);
        if (!object) continue;
        for (const auto& c : object->components()) {
            if (c->type() != typeid(dn::MeshRenderer)) continue;
            const auto& renderer = static_cast<const dn::MeshRenderer&>(*c);
            if (HasRow(renderer))
                meshes_[size_t(MarkOf(renderer))].model = object->transform().localToWorld();
        }
    }
}

}  // namespace deepnib
