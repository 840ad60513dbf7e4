#pragma once
// Binds a trigger contact to calls set in content: when a collider of an object tagged `tag` first enters
// one of this object's trigger colliders, onEnter runs (once per entry; an empty tag takes any object).
#include <string>

#include "platform/Action.h"
#include "platform/Component.h"

namespace dn {

class TriggerAction : public Component {
  public:
    std::string tag = "Player";
    Action onEnter;

    void OnTriggerEnter(GameObject& other) override;
};

}  // namespace dn
