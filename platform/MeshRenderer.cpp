/*
 * Tells the World's MeshRendererWatcher about a renderer's look and reads look values from
 * content. Enabling announces the renderer; while it carries a watcher's mark, each setter that
 * changes a value reports it, and disabling reports it hidden. Without a watcher the setters only
 * store.
 */
#include "platform/MeshRenderer.h"

#include <nlohmann/json.hpp>
#include "platform/ComponentRegistry.h"
#include "platform/World.h"

namespace dn {

namespace {
// The order must match MeshShape, because the index is cast both ways: "Plane" is entry 5 and
// MeshShape::Plane is 5.
constexpr const char* kNames[] = {"Cube",    "Sphere", "Cylinder", "Cone",
                                  "Capsule", "Plane",  "Prism",    "Custom"};
}

bool MeshShapeFromName(std::string_view name, MeshShape& out) {
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i]) {
            out = MeshShape(i);
            return true;
        }
    }
    return false;
}

namespace {
MeshRendererWatcher* WatcherOf(const World& world) {
    return world.GetSystem<MeshRendererWatcher>();
}
}  // namespace

template <class T>
void MeshRenderer::Set(T& field, const T& value) {
    // Shares compare by their byte, so going from 0.5 to 0.501 (both 128) reports nothing.
    if (field == value) return;
    // Stored before the call, so the watcher reads the new look from the renderer.
    field = value;
    if (watchMark_ < 0) return;  // not shown, or no watcher
    if (MeshRendererWatcher* watcher = WatcherOf(world())) watcher->LookChanged(*this);
}

void MeshRenderer::SetMesh(MeshShape mesh) {
    Set(mesh_, mesh);
}
void MeshRenderer::SetOutline(bool outline) {
    Set(outline_, outline);
}
void MeshRenderer::SetGloss(Share gloss) {
    Set(gloss_, gloss);
}
void MeshRenderer::SetGlow(Share glow) {
    Set(glow_, glow);
}
void MeshRenderer::SetGrain(Share grain) {
    Set(grain_, grain);
}
void MeshRenderer::SetColor(const glm::vec4& color) {
    Set(color_, color);
}

void MeshRenderer::OnEnable() {
    if (MeshRendererWatcher* watcher = WatcherOf(world())) watcher->Shown(*this);
}

void MeshRenderer::OnDisable() {
    if (watchMark_ < 0) return;
    if (MeshRendererWatcher* watcher = WatcherOf(world())) watcher->Hidden(*this);
}

const char* MeshShapeName(MeshShape shape) {
    const auto i = size_t(shape);
    return i < std::size(kNames) ? kNames[i] : "?";
}

void FieldCodec<MeshShape>::Read(const Json& j, MeshShape& out, FieldContext&) {
    if (!j.is_string() || !MeshShapeFromName(j.get<std::string>(), out))
        detail::FieldTypeError(j,
                               "a mesh name: \"Cube\", \"Sphere\", \"Cylinder\", \"Cone\", \"Capsule\", "
                               "\"Plane\", \"Prism\" or \"Custom\"");
}

void FieldCodec<Share>::Read(const Json& j, Share& out, FieldContext&) {
    // Checked before Share is built, since its constructor would clamp 1.2 to 1 without a word.
    // The negated form also refuses NaN.
    if (!j.is_number() || !(j.get<float>() >= 0.f && j.get<float>() <= 1.f))
        detail::FieldTypeError(j, "a number from 0 to 1");
    out = Share(j.get<float>());
}

}  // namespace dn
