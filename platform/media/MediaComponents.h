#pragma once
// Makes the media components known to the content loader: AudioSource and ParticleEmitter.
namespace dn {
class ComponentRegistry;
void RegisterMediaComponents(ComponentRegistry& registry);
}  // namespace dn
