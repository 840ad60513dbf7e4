#pragma once
// The outline effect of one object and everything under it. While the component is enabled on an active
// object, every MeshRenderer of its subtree is drawn with an outline; when it is disabled the renderers it
// switched on go back to how they were, and renderers authored with an outline keep theirs. Headless runs
// keep only this state: the window draws it.
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace dn {

class MeshRenderer;

class Outline : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
    bool Showing() const { return showing_; }  // enabled on an active object

  private:
    std::vector<Ref<MeshRenderer>> switched_;  // renderers this component turned on
    bool showing_ = false;
};

}  // namespace dn
