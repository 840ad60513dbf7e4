#pragma once
// Draws a RenderFrame into the current GL context's back buffer: sky, instanced meshes culled to the
// camera's view, outlines, particles, world labels, then the interface in its listed order.
// Needs an open Window (a current OpenGL 3.3 core context) and SDL2_ttf for text.
//
// Opaque cubes that stand edge to edge on a grid of their own size, unturned and evenly scaled (the
// mine's pieces), are drawn face by face: only the faces towards the camera that no neighbour of the
// same size covers. The picture is the same; the work follows the surface in sight, not the pieces.
//
// UiRect sprites are procedural shapes: "circle", "ring", "coin", "hand", "arrow", "star", "heart", "gear",
// "triangle", "hexagon", "drop" and "gem", a language's round flag "flag-<code>" (en, es, pt-BR, fr, de, it,
// ru, tr, ja, ko, zh-Hans), and a switch's "track-on" and "track-off" (plain rectangles); an unknown name
// draws a plain rectangle and is reported once.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/ScreenCanvas.h"

namespace dn {

// Whether an interface shape hides the world labels under it: one at least half opaque that covers at most
// 40 % of the screen. A dialog's dimmer over the whole screen does not, as the scene under it is meant to
// show.
bool HidesWorldLabels(const UiRect& rect);

struct RendererConfig {
    std::string fontDir;        // empty: the system's DejaVu fonts (GlyphAtlas::FindFontFolder)
    std::string scriptFontDir;  // the Japanese, Korean and Chinese faces (GlyphAtlas::SetScriptFontFolder)
};

// What the last Draw did.
struct RenderStats {
    int instancesSubmitted = 0;  // mesh instances in the frame
    int instancesDrawn = 0;      // of those, inside the camera's view and drawn
    int cubesHidden = 0;         // inside the view but not drawn: every face the camera faces is covered
    int facesDrawn = 0;          // faces drawn one by one, of the packed cubes among instancesDrawn
    int outlinesDrawn = 0;
    int billboardsDrawn = 0;
    int labelsDrawn = 0;
    int uiQuads = 0;  // interface shapes and glyphs
    int drawCalls = 0;
    int glyphsCut = 0;    // glyphs rasterised this frame; zero while the text on screen stays the same
    int meshUploads = 0;  // game-built meshes sent to the GPU this frame: only those that changed, once each
    glm::ivec2 viewPixels{0, 0};  // the pixels the 3D view was drawn at: the window's, or fewer when scaled
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds shaders and buffers in the current context. Returns false (and logs why) when they cannot be
    // built; a renderer without fonts still draws everything but text.
    bool Init(const RendererConfig& config = {});
    void Shutdown();  // frees the GL objects; call while the context is still current
    bool IsReady() const;

    // Draws the frame over the whole window whose size and canvas mapping the canvas describes, and sets the
    // GPU going on it without waiting for it to finish (showing it, or reading it back, waits).
    // Allocates nothing once the frame's sizes have been seen before. Does nothing until Init succeeded.
    void Draw(const RenderFrame& frame, const ScreenCanvas& canvas);

    // The share of the window's width and height the 3D view draws at, stretched over the window after;
    // the interface and the labels on top of the scene stay at the window's resolution. 1 (the default)
    // draws straight into the window. Clamped to [kMinWorldScale, 1].
    static constexpr float kMinWorldScale = 0.25f;
    void SetWorldScale(float scale);
    float GetWorldScale() const;

    const RenderStats& GetStats() const;
    // Where the last Draw put each world label it drew, in window pixels (min x, min y, max x, max y): for
    // checks that labels keep clear of the interface and inside the screen.
    const std::vector<glm::vec4>& GetLabelBoxes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dn
