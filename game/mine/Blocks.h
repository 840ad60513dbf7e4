#pragma once
// A block whose pieces are revealed on demand: child 0 is its intact shell, child 1 holds its pieces.
// It turns by a random quarter turn about z when it starts and removes itself once child 1 is empty or gone
// (the pieces' block destroys itself when its last piece is dug).
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace deepnib {

class Blocks : public dn::Component {
  public:
    bool touched = false;  // the reveal has run

    void Start() override;
    void Update() override;

    // Shows the pieces and hides the shell (the shell stays when there are no pieces). Once only.
    void ActivateCourotine();
    void ChildActivateCheck();  // the same reveal as a routine

  private:
    dn::Routine Reveal();
    dn::ObjectRef pieces_;  // child 1 at start; null when the block had none
};

}  // namespace deepnib
