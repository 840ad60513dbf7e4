#pragma once
// Makes the camera components known to the content loader: Camera, VirtualCamera and CameraNoise.
namespace dn {
class ComponentRegistry;
void RegisterCameraComponents(ComponentRegistry& registry);
}  // namespace dn
