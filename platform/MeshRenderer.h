#pragma once
// What a scene object looks like, as plain data for the renderer: one built-in mesh (fitting the box
// [-0.5, 0.5]^3 before the object's transform) or, for "Custom", the mesh of the object's MeshFilter; its
// colour and whether it gets an outline. It has no per-frame cost. A window's scene feed keeps its own copy
// of every shown renderer's look and is told of each change (MeshRendererWatcher), so the look is set only
// through the setters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/FieldCodec.h"
#include "platform/WorldSystem.h"

namespace dn {

enum class MeshShape : uint8_t { Cube, Sphere, Cylinder, Cone, Capsule, Plane, Prism, Custom };

// "Cube", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Prism" or "Custom"; false (out unchanged) for
// any other name.
bool MeshShapeFromName(std::string_view name, MeshShape& out);
const char* MeshShapeName(MeshShape shape);

// A share from 0 to 1, kept in a byte: the renderer's own precision, and a piece of the mine holds three of
// them. Content outside 0..1 stops the load.
class Share {
  public:
    Share() = default;
    explicit Share(float value)
        : byte_(static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 1.f) * 255.f))) {}
    operator float() const { return float(byte_) / 255.f; }
    friend bool operator==(Share a, Share b) { return a.byte_ == b.byte_; }

  private:
    uint8_t byte_ = 0;
};

class MeshRenderer;
class ComponentRegistry;

// Hears when a MeshRenderer starts being shown (enabled on an active object), stops, or changes its look,
// for a feed that keeps a copy of what is shown. A World has at most one, added as a system.
class MeshRendererWatcher : public WorldSystem {
  public:
    virtual void Shown(MeshRenderer& renderer) = 0;
    virtual void Hidden(MeshRenderer& renderer) = 0;
    virtual void LookChanged(MeshRenderer& renderer) = 0;
    // A shown renderer's picture passes to a keeper that holds it as `mark` (ChildRows, for an object it
    // turns into data: `keeper` and `row` name it); the renderer is left unshown. TakeBack gives a kept
    // picture to a renderer that is not shown yet, which then shows in it; Drop lets a kept picture go. Each
    // leaves `mark` at -1 once it no longer names a picture.
    virtual void HandOver(MeshRenderer& renderer, const Component& keeper, int row, int& mark) = 0;
    virtual void TakeBack(MeshRenderer& renderer, int& mark) = 0;
    virtual void Drop(int& mark) = 0;

  protected:
    // The watcher's own mark on a renderer (its row for it, say); -1 while it has none. The renderer tells
    // the watcher of look changes only while it is marked.
    static int& MarkOf(MeshRenderer& renderer);
    static int MarkOf(const MeshRenderer& renderer);
};

class MeshRenderer final : public Component {
  public:
    MeshShape mesh() const { return mesh_; }
    bool outline() const { return outline_; }
    // How the surface takes the light: a polished highlight, light of its own, a speckle over cube faces.
    Share gloss() const { return gloss_; }
    Share glow() const { return glow_; }
    Share grain() const { return grain_; }
    const glm::vec4& color() const { return color_; }  // sRGB 0..1; alpha below 1 is drawn see-through

    // Each tells the watcher when the value changes.
    void SetMesh(MeshShape mesh);
    void SetOutline(bool outline);
    void SetGloss(Share gloss);
    void SetGlow(Share glow);
    void SetGrain(Share grain);
    void SetColor(const glm::vec4& color);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend void RegisterSceneComponents(ComponentRegistry& registry);
    friend class MeshRendererWatcher;
    template <class T>
    void Set(T& field, const T& value);

    MeshShape mesh_ = MeshShape::Cube;
    bool outline_ = false;
    Share gloss_;
    Share glow_;
    Share grain_;
    glm::vec4 color_{1.f};
    int watchMark_ = -1;  // see MeshRendererWatcher::MarkOf
};

inline int& MeshRendererWatcher::MarkOf(MeshRenderer& renderer) {
    return renderer.watchMark_;
}
inline int MeshRendererWatcher::MarkOf(const MeshRenderer& renderer) {
    return renderer.watchMark_;
}

template <>
struct FieldCodec<Share> {
    static void Read(const Json& j, Share& out, FieldContext&);
};

// Content names the mesh by its name; anything else stops the load with the list of names.
template <>
struct FieldCodec<MeshShape> {
    static void Read(const Json& j, MeshShape& out, FieldContext&);
};

}  // namespace dn
