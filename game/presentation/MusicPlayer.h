#pragma once
// Keeps the music going, from the first scene on and through every scene change (the service holds it,
// so a scene that starts it again only sets its volume), in step with the player's sound and music
// switches.
#include <string>

#include "platform/Component.h"

namespace deepnib {

class MusicPlayer : public dn::Component {
  public:
    std::string clip = "Music";
    float volume = 0.4f;

    void Start() override;
    void Update() override;  // applies the switches when one changed
};

}  // namespace deepnib
