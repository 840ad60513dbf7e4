/*
 * Binds strings to member pointers, one chain per component type, so the registry can reach fields
 * and methods by name. The strings stand apart from the C++ identifiers: renaming a member breaks
 * the build here, while changing a string still compiles but no longer matches content that uses
 * the old name.
 */
#include "platform/media/MediaComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleEmitter.h"

namespace dn {

void RegisterMediaComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
    // Changes to these fields take effect at different times: maxParticles resizes the pool at the
    // next Play or Update, and color and endColor retint living particles on the next Update,
    // while startSize reaches newborn ones only.
    registry.Register<ParticleEmitter>("ParticleEmitter")
        .Field("startLifetime", &ParticleEmitter::startLifetime)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("startSpeed", &ParticleEmitter::startSpeed)
        .Field("coneAngle", &ParticleEmitter::coneAngle)
        .Field("emissionRate", &ParticleEmitter::emissionRate)
        .Field("color", &ParticleEmitter::color)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("burstCount", &ParticleEmitter::burstCount)
        .Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("loop", &ParticleEmitter::loop)
        .Field("duration", &ParticleEmitter::duration)
        .Method("Play", &ParticleEmitter::Play)
        .Method("Clear", &ParticleEmitter::Clear)
        .Method("Stop", &ParticleEmitter::Stop);
}

}  // namespace dn
