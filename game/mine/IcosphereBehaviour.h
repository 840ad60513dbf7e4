#pragma once
// Dents soft ground under the finger: every frame the primary pointer is held, the ray from the main
// camera through it that hits an object tagged "DeformableMesh" dents that object's MeshDeformer at the
// hit, 0.5 across in rings of 0.05, into the surface. It only looks; the touch still goes to the interface
// as before, so a held finger digs as it always did.
#include "platform/Component.h"

namespace deepnib {

class IcosphereBehaviour : public dn::Component {
  public:
    void Update() override;
};

}  // namespace deepnib
