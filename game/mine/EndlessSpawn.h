#pragma once
// Adds the next block pattern below the placeholders: when the digger touches this object's child tagged
// "SpawnNewPattern", the pattern is made at this object's position.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepnib {

class EndlessSpawn : public dn::Component {
  public:
    dn::TemplateRef CubePattern;

    void SpawnNewPattern();  // CubePattern at this position, unrotated
};

}  // namespace deepnib
