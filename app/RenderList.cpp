#include "app/RenderList.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"

namespace deepnib {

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
    world_.ForEachOfType<dn::MeshRenderer>([this](dn::MeshRenderer& renderer) {
        if (renderer.isActiveAndEnabled() && MarkOf(renderer) < 0) Shown(renderer);
    });
}

RenderList::~RenderList() {
    for (dn::Handle h : owners_)
        if (auto* r = static_cast<dn::MeshRenderer*>(world_.ResolveComponent(h)))
            world_.TrackMoves(&r->gameObject(), false, dn::World::kRenderMoves);
    world_.ForEachOfType<dn::MeshRenderer>([](dn::MeshRenderer& renderer) { MarkOf(renderer) = -1; });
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
    MarkOf(renderer) = int(meshes_.size());
    Fill(meshes_.emplace_back(), renderer);
    owners_.push_back(renderer.handle());
    world_.TrackMoves(&renderer.gameObject(), true, dn::World::kRenderMoves);
}

void RenderList::Hidden(dn::MeshRenderer& renderer) {
    const int row = MarkOf(renderer);
    if (row < 0) return;
    MarkOf(renderer) = -1;
    if (row == kCustomRow) std::erase(customs_, renderer.handle());
    if (row >= kCustomRow) return;
    const auto last = int(meshes_.size()) - 1;
    if (row != last) {
        meshes_[size_t(row)] = meshes_[size_t(last)];
        owners_[size_t(row)] = owners_[size_t(last)];
        // Every row's renderer is alive: a renderer leaves its row in its OnDisable, before it is freed.
        auto* moved = static_cast<dn::MeshRenderer*>(world_.ResolveComponent(owners_[size_t(row)]));
        DN_ASSERT(moved, "a mesh row outlived its renderer; a renderer must leave its row in OnDisable");
        if (moved) MarkOf(*moved) = row;
    }
    meshes_.pop_back();
    owners_.pop_back();
    StopTrackingIfUnseen(renderer.gameObject());
}

void RenderList::LookChanged(dn::MeshRenderer& renderer) {
    const int row = MarkOf(renderer);
    if (row < 0) return;
    const int place = PlaceFor(renderer);
    if (place != (row < kCustomRow ? 0 : row)) {  // into or out of the rows, or between customs and clear
        Hidden(renderer);
        Shown(renderer);
        return;
    }
    if (place == 0) Fill(meshes_[size_t(row)], renderer);
}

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
