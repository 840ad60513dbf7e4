#pragma once
// A placeholder cube, tagged "MainCube": where the digger first touches it, it becomes the block pattern
// PiecesBox[CubeIndex] of the run controller. Its object name is what DestroyedBlocks records.
#include "platform/Component.h"

namespace deepnib {

class MainCube : public dn::Component {
  public:
    int CubeIndex = 0;
};

}  // namespace deepnib
