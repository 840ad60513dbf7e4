#pragma once
// Puts every keyed Text and TextMesh into the current language when it changes: a frame costs one
// comparison until then. A label made later takes its language in its own Awake.
#include <cstdint>

#include "platform/WorldSystem.h"

namespace dn {

class LocalizedTextSystem : public WorldSystem {
  public:
    void Update(World& world) override;

  private:
    std::uint64_t version_ = 0;  // of the texts last put in place
};

}  // namespace dn
