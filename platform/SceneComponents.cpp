/*
 * Ties the component and field names used in content to C++ classes and pointers to their members,
 * with one chained registration per component type.
 */
#include "platform/SceneComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/ContactShadow.h"
#include "platform/MeshFilter.h"
#include "platform/MeshRenderer.h"
#include "platform/Outline.h"
#include "platform/PeriodicAction.h"
#include "platform/TextMesh.h"

namespace dn {

void RegisterSceneComponents(ComponentRegistry& registry) {
    // The content names leave off the underscore of the members: "mesh" is bound to mesh_.
    registry.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh_)
        .Field("color", &MeshRenderer::color_)
        .Field("outline", &MeshRenderer::outline_)
        .Field("gloss", &MeshRenderer::gloss_)
        .Field("glow", &MeshRenderer::glow_)
        .Field("grain", &MeshRenderer::grain_);
    registry.Register<ContactShadow>("ContactShadow")
        .Field("radius", &ContactShadow::radius)
        .Field("depth", &ContactShadow::depth)
        .Field("strength", &ContactShadow::strength);
    registry.Register<MeshFilter>("MeshFilter")
        .Field("shape", &MeshFilter::shape)
        .Field("subdivisions", &MeshFilter::subdivisions);
    // No fields: its list and flag are run-time state that OnEnable and OnDisable rebuild.
    registry.Register<Outline>("Outline");
    // Start reads period once, so it must be set before then; action is looked up at each call.
    registry.Register<PeriodicAction>("PeriodicAction")
        .Field("period", &PeriodicAction::period)
        .Field("action", &PeriodicAction::action);
    registry.Register<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text)
        .Field("key", &TextMesh::key)
        .Field("color", &TextMesh::color)
        .Field("height", &TextMesh::height)
        .Field("onTop", &TextMesh::onTop);
}

}  // namespace dn
