#pragma once
// A sound emitter on a scene object, playing through the AudioService. A looping source keeps its loop
// going until Stop(), until it is disabled or destroyed; a one-shot source reads as playing for the clip's
// length (from the WAV header) on real time.
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace dn {

class AudioSource : public Component {
  public:
    std::string clip;  // clip name, looked up in <content>/sounds/<clip>.wav
    float volume = 1.f;
    bool loop = false;
    bool playOnAwake = false;

    void PlayOneShot(std::string_view clipName);  // plays that clip once at `volume`, leaving `clip` as it is
    void Play();                                  // plays `clip`: looping if `loop`, else once
    void Stop();                                  // stops the loop; a one-shot already playing sounds out
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    const std::string& LoopKey();
    std::string loopKey_;
    double oneShotEnd_ = 0.0;  // unscaled time at which the last one-shot ends
    bool looping_ = false;
};

}  // namespace dn
