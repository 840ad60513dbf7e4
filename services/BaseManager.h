#pragma once
// Base of every manager of the publisher kit: the shared reference to the kit root, set by the root when it
// is created and cleared when it goes.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace kit {

class BVManager;

class BaseManager : public dn::Component {
  public:
    static inline dn::Ref<BVManager> BVMANAGER;

  protected:
    // True when this component sits under the live kit root. A second root destroys itself at creation;
    // its managers then must neither register nor run.
    bool BelongsToRoot() const;
};

}  // namespace kit
