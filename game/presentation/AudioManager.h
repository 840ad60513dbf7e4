#pragma once
// Turns five game events into short sounds, each loaded by name when its event arrives and played once on
// audioPlay, overlapping whatever still sounds. Dig sounds are limited to one per second.
#include "game/core/EventManager.h"
#include "platform/Component.h"
#include "platform/Fwd.h"
#include "platform/Ref.h"

namespace deepnib {

class EventValue;

class AudioManager : public dn::Component {
  public:
    dn::Ref<dn::AudioSource> audioPlay;  // plays every cue
    dn::Ref<dn::AudioSource> soundPlay;  // a second source; no cue uses it
    float timer = 0.f;                   // seconds before the next dig sound may play

    void Update() override;  // counts the dig limit down

    void OnCrash();                                 // "CrashSound", after a debug line
    void OnDig();                                   // "DigSound" when the limit allows; then 1 s of quiet
    void OnFoundTreasure(const EventValue& value);  // "TreasureSound"
    void OnFlowPiece();                             // "FlowSound"
    void OnUnlockBuild();                           // "UnlockSound"

  private:
    void Play(const char* clipName);

  private:
    // Bus handlers, added while the component is enabled.
    EventSubscription<&AudioManager::OnCrash> crashListener{this, GameEvent::OnCrash};
    EventSubscription<&AudioManager::OnDig> digListener{this, GameEvent::OnDig};
    EventSubscription<&AudioManager::OnFoundTreasure> foundTreasureListener{this, GameEvent::OnFoundTreasure};
    EventSubscription<&AudioManager::OnFlowPiece> flowPieceListener{this, GameEvent::OnFlowPiece};
    EventSubscription<&AudioManager::OnUnlockBuild> unlockBuildListener{this, GameEvent::OnUnlockBuild};
};

}  // namespace deepnib
