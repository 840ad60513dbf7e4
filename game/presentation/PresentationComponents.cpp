#include "game/presentation/PresentationComponents.h"

#include "game/presentation/AudioManager.h"
#include "platform/World.h"
#include "platform/media/AudioSource.h"

void RegisterPresentationComponents(dn::ComponentRegistry& registry) {
    registry.Register<AudioManager>("AudioManager")
        .Field("audioPlay", &AudioManager::audioPlay)
        .Field("soundPlay", &AudioManager::soundPlay);
}
