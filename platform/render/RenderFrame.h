#pragma once
// One frame as plain data: camera, light, sky, meshes, particles, world labels and the screen interface.
// It holds no GPU or SDL state, so any code can fill it. Reusing one RenderFrame and calling Clear() keeps
// the lists' capacity, which is what lets a steady frame allocate nothing.
//
// World space is the game's: +x right, +y up, +z forward (the way a camera with the identity rotation looks).
// Interface rectangles are in reference pixels of the 1080 x 1920 portrait canvas, origin top left, y down.
// Colours are sRGB in 0..1.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Mesh.h"

namespace dn {

struct RenderCamera {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // identity looks along +z with +y up
    float fovDegrees = 60.0f;                    // vertical field of view
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
};

struct RenderLight {
    glm::vec3 direction{0.35f, -0.8f, 0.5f};  // the way the light travels; need not be normalised
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    glm::vec3 ambientSky{0.52f, 0.6f, 0.75f};      // ambient from above, blended by the surface's facing
    glm::vec3 ambientGround{0.42f, 0.36f, 0.33f};  // ambient from below
    float rim = 0.22f;                             // strength of the light wrapping round silhouettes
    glm::vec3 fillDirection{-0.6f, -0.2f, 0.4f};   // a second, cooler light from the other side
    glm::vec3 fillColor{0.0f};                     // black: no fill light
};

// A soft dark patch on what lies below a point, as the digger's body casts on the blocks under it: full
// at `position`, fading out over `radius` across and `depth` below. Radius 0 casts nothing.
struct RenderContactShadow {
    glm::vec3 position{0.0f};
    float radius = 0.0f;
    float depth = 2.0f;
    float strength = 0.5f;  // the share of light taken right under the point
};

// Sky gradient and distance fog. Fog fades towards the horizon colour so far things melt into the sky.
struct RenderAtmosphere {
    glm::vec3 skyTop{0.33f, 0.6f, 0.95f};
    glm::vec3 skyHorizon{0.8f, 0.9f, 1.0f};
    glm::vec3 skyBottom{0.62f, 0.74f, 0.9f};
    float fogStart = 25.0f;  // distance from the camera where fog begins
    float fogEnd = 140.0f;   // distance where it reaches fogAmount
    float fogAmount = 0.75f;
    float vignette = 0.0f;  // how much the screen's corners darken over the scene, 0..1
};

// Outline drawn round every instance whose outline flag is set.
struct RenderOutline {
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float width = 8.0f;  // reference pixels
};

// Every mesh fits the box [-0.5, 0.5]^3 round its origin; the model matrix gives its size and place.
// Cube: edge 1. Sphere: diameter 1. Cylinder: diameter 1, height 1 along y. Capsule: diameter 0.5,
// height 1 along y (scale 2 gives the common 1 x 2 capsule). Cone: base of diameter 1 at y = -0.5, apex
// at y = +0.5. Plane: 1 x 1 square in xz through the origin, seen from +y only. Prism: a six-sided
// prism with flat sides, height 1 along y, its corners on a circle of diameter 1.
enum class MeshKind : std::uint8_t { Cube, Sphere, Cylinder, Cone, Capsule, Plane, Prism };
inline constexpr int kMeshKindCount = 7;

// How a surface takes the light beyond its colour, each 0..1.
struct SurfaceLook {
    float gloss = 0.0f;  // a sharp highlight of the lights: 0 matte, 1 polished metal or glass
    float glow = 0.0f;   // light of its own, in its colour, whatever the lights and the contact shadow
    float grain = 0.0f;  // a speckle across each cube face (earth and stone); other meshes ignore it
};

struct MeshInstance {
    MeshKind mesh = MeshKind::Cube;
    glm::mat4 model{1.0f};  // translation, rotation and scale; no shear
    glm::vec4 color{1.0f};  // alpha below 1 is blended, unsorted, after the opaque meshes
    bool outline = false;
    SurfaceLook look;
};

// A mesh built or changed by the game (see Mesh.h), drawn lit like the round built-in meshes. The renderer
// keeps the mesh's vertices on the GPU and sends them again only in a frame where its version changed.
// It is drawn opaque, whatever the colour's alpha, and from both sides.
struct CustomMeshInstance {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    bool outline = false;
};

// A soft round particle facing the camera.
struct Billboard {
    glm::vec3 position{0.0f};
    float size = 1.0f;  // diameter in world units
    glm::vec4 color{1.0f};
};

enum class FontFace : std::uint8_t { Regular, Bold };

// Text in the world, facing the camera, centred on its position, hidden by what stands in front of it
// unless it is on top: a marker of the scene (a depth scale) that nothing in the scene may cut.
struct WorldText {
    glm::vec3 position{0.0f};
    float height = 1.0f;  // font size in world units
    std::string text;     // UTF-8, may hold '\n'
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor{0.0f};  // alpha 0: no outline
    FontFace face = FontFace::Bold;
    bool onTop = false;
};

// Horizontal fills grow from the left, vertical fills from the bottom, radial fills clockwise from the top.
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial };

struct UiRect {
    glm::vec4 rect{0.0f};  // x, y, width, height in reference pixels
    glm::vec4 color{1.0f};
    float fillAmount = 1.0f;  // 0..1 of the shape shown
    FillMethod fillMethod = FillMethod::Horizontal;
    float cornerRadius = 0.0f;     // reference pixels; clamped to half the shorter side
    bool shadow = false;           // soft drop shadow beneath
    bool raised = false;           // darker lip below, as on a pressable button
    std::string sprite;            // empty: a plain rectangle; else a procedural shape, see Renderer.h
    glm::vec4 outlineColor{0.0f};  // a rim round a plain rectangle; alpha 0: none
    float outlineWidth = 0.0f;     // reference pixels
};

enum class TextAlign : std::uint8_t { Left, Center, Right };

// Text laid out inside a rectangle, centred vertically, aligned horizontally.
struct UiText {
    glm::vec4 rect{0.0f};  // x, y, width, height in reference pixels
    std::string text;      // UTF-8, may hold '\n'
    float size = 48.0f;    // font size in reference pixels
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    FontFace face = FontFace::Bold;
    glm::vec4 outlineColor{0.0f};  // alpha 0: no outline
    float outlineWidth = 0.0f;     // reference pixels
    float minFit = 1.0f;  // below 1: a text wider than its rect shrinks, to this share of size at most
};

using UiElement = std::variant<UiRect, UiText>;

struct RenderFrame {
    RenderCamera camera;
    RenderLight light;
    RenderAtmosphere atmosphere;
    RenderOutline outline;
    RenderContactShadow contactShadow;
    std::vector<MeshInstance> meshes;
    std::vector<CustomMeshInstance> customMeshes;
    std::vector<Billboard> billboards;
    std::vector<WorldText> labels;
    std::vector<UiElement> ui;  // drawn in order, later ones on top

    // Empties the lists and keeps their capacity; camera, light, sky and outline stay as they are.
    void Clear() {
        meshes.clear();
        customMeshes.clear();
        billboards.clear();
        labels.clear();
        ui.clear();
    }
};

}  // namespace dn
