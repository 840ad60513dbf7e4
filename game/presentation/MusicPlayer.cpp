/*
 * Starts the music once, then calls ApplySwitches on the audio service every frame.
 */
#include "game/presentation/MusicPlayer.h"

#include "platform/media/AudioService.h"

void MusicPlayer::Start() {
    dn::Audio().StartMusic(clip, volume);
}

void MusicPlayer::Update() {
    dn::Audio().ApplySwitches();
}
