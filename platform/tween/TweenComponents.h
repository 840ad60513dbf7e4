#pragma once
// Makes the tween layer's components known to the content loader: ScalePulse.
namespace dn {
class ComponentRegistry;
void RegisterTweenComponents(ComponentRegistry& registry);
}  // namespace dn
