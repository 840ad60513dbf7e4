#include "game/presentation/MusicPlayer.h"

#include "platform/media/AudioService.h"

namespace deepnib {

void MusicPlayer::Start() {
    dn::Audio().StartMusic(clip, volume);
}

void MusicPlayer::Update() {
    dn::Audio().ApplySwitches();
}

}  // namespace deepnib
