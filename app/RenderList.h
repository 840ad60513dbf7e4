#pragma once
// The window's copy of what every shown MeshRenderer looks like, kept by what changes instead of rebuilt
// from the scene each frame. A deep mine holds tens of thousands of pieces that neither move nor change;
// walking all of them every frame to copy the same matrices and colours cost more than the rest of the
// frame's feed together.
//
// It is the World's MeshRendererWatcher: a renderer shown (enabled on an active object) gets a row in
// `meshes`, one hidden gives its row to the last one, and a look changed through the renderer's setters
// is copied at once. Rows follow their objects' moves through the World's render move queue, which
// Refresh() drains. A renderer fully see-through has no row until its colour shows again. Renderers of
// custom meshes stay out of the rows: they are few, and the feed reads their filters every frame
// (customs()). A piece a block keeps as data (dn::ChildRows) keeps its row, owned by the block, until it is
// built again; a list made after some were kept brings those back first, so each has its row.
#include <vector>

#include "platform/Handle.h"
#include "platform/MeshRenderer.h"
#include "platform/render/RenderFrame.h"

namespace deepnib {

class RenderList final : public dn::MeshRendererWatcher {
  public:
    // Joins `world` as its watcher and takes in every renderer shown now. `meshes` is the list it keeps;
    // nothing else may change it. Both must outlive the list.
    RenderList(dn::World& world, std::vector<dn::MeshInstance>& meshes);
    ~RenderList() override;  // leaves the World, which keeps its renderers
    RenderList(const RenderList&) = delete;
    RenderList& operator=(const RenderList&) = delete;

    // Brings the rows of the renderers on objects that moved since the last call up to date.
    void Refresh();
    // The shown renderers of custom meshes.
    const std::vector<dn::Handle>& customs() const { return customs_; }

    void Shown(dn::MeshRenderer& renderer) override;
    void Hidden(dn::MeshRenderer& renderer) override;
    void LookChanged(dn::MeshRenderer& renderer) override;
    void HandOver(dn::MeshRenderer& renderer, const dn::Component& keeper, int row, int& mark) override;
    void TakeBack(dn::MeshRenderer& renderer, int& mark) override;
    void Drop(int& mark) override;

  private:
    // The mark of a shown renderer without a row: a custom mesh's, and one fully see-through.
    static constexpr int kCustomRow = 1 << 30;
    static constexpr int kClearRow = kCustomRow + 1;
    static int PlaceFor(const dn::MeshRenderer& renderer);  // kCustomRow, kClearRow or 0 (a row)
    static bool HasRow(const dn::MeshRenderer& renderer);
    static void Fill(dn::MeshInstance& row, const dn::MeshRenderer& renderer);
    void StopTrackingIfUnseen(dn::GameObject& object);
    void RemoveRow(int row);  // the last row takes its place

    // A row's owner: its renderer, or the rows (dn::ChildRows) that keep its piece as data, and which one.
    struct Owner {
        dn::Handle handle;
        int kept = -1;
    };
    int& MarkOfOwner(const Owner& owner) const;

    dn::World& world_;
    std::vector<dn::MeshInstance>& meshes_;
    std::vector<Owner> owners_;  // of each row
    std::vector<dn::Handle> customs_;
    std::vector<dn::Handle> moved_;  // scratch for the World's queue
};

}  // namespace deepnib
