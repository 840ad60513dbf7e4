#pragma once
// The running game as the renderer sees it, and the window's fingers as the game feels them.
// Build() films the World into one reused RenderFrame: the main camera's pose and lens, every active
// MeshRenderer as a mesh instance (kept by a RenderList, which follows changes instead of walking them all),
// every active ParticleEmitter's particles as billboards, every active TextMesh as a world label, and the
// interface from the UI system's draw list. Finger events go through the UI system's hit test, the same path
// scripted presses and touches take.
//
// A steady frame allocates nothing here: the frame's lists keep their capacity and texts are copied into
// the strings already in place.
#include <vector>

#include "app/RenderList.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/WindowEvent.h"
#include "platform/ui/UiDrawItem.h"

namespace dn {
class World;
class UISystem;
}  // namespace dn

namespace deepnib {

// What the last Build put into the frame.
struct SceneCounts {
    int meshes = 0;
    int billboards = 0;
    int labels = 0;
    int ui = 0;
};

class SceneView {
  public:
    // Both must outlive the view, which joins the World as its MeshRendererWatcher while it lives.
    SceneView(dn::World& world, dn::UISystem& ui);

    // Refills the frame from the scene as it stands now. Without a main camera the last camera is kept.
    const dn::RenderFrame& Build();
    const dn::RenderFrame& frame() const { return frame_; }
    const SceneCounts& counts() const { return counts_; }

    // Hands a finger event (down, move or up) to the UI system; other kinds are ignored.
    void DeliverFinger(const dn::WindowEvent& event);

  private:
    void FillCamera();
    void FillMeshes();
    void FillContactShadow();  // the first active ContactShadow, or none
    void FillParticles();
    void FillLabels();
    void FillInterface();

    dn::World& world_;
    dn::UISystem& ui_;
    dn::RenderFrame frame_;
    RenderList meshes_{world_, frame_.meshes};
    std::vector<dn::UiDrawItem> items_;  // the UI system's draw list, reused
    SceneCounts counts_;
};

}  // namespace deepnib
