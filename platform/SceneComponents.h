#pragma once
// Makes the scene's look known to the content loader: MeshRenderer, ContactShadow, Outline and TextMesh.
namespace dn {
class ComponentRegistry;
void RegisterSceneComponents(ComponentRegistry& registry);
}  // namespace dn
